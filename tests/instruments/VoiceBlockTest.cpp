// A voice's chunk of samples must be exactly what one call per sample gives,
// including where a sample played once ends and frees the voice.
#include "instruments/Voice.h"

#include <gtest/gtest.h>

#include <vector>

#include "instruments/Sample.h"

namespace {

// Indexes into the array of sources that the test builds, so the order there must match.
constexpr int SAW = 0, SHOT = 1, RANGED = 2;

struct Case {
  const char* name;
  bool second;  // OSC2 sounds
  bool fm;
  int first;     // OSC1's source: SAW, SHOT (played once) or RANGED (a loop inside)
  bool interpolate;
  bool vibrato;  // pitch modulation per sample
};

// Starts a voice from nothing but the case, so two voices given the same case begin in the same
// state. A null source leaves that oscillator out.
void StartNote(CVoice& voice, const Case& c, const CSample* first[], const CSample& sine) {
  VoiceSetup setup{};
  setup.source[0] = first[c.first];
  setup.source[1] = c.second ? &sine : nullptr;
  setup.source[FM_SLOT] = c.fm ? &sine : nullptr;
  setup.transpose[1] = 7.0;
  setup.transpose[FM_SLOT] = -12.0;
  setup.level[0] = 50;
  setup.level[1] = 40;
  setup.level[FM_SLOT] = 30;
  setup.note = 60;
  setup.lastNote = 60;
  setup.outRate = 44100;
  voice.Start(setup);
  // Both ways of rendering stop on this flag, so the voice is marked as in use before its first
  // sample.
  voice.m_Free = false;
}

TEST(VoiceBlock, MatchesOneSampleAtATime) {
  CSample saw, sine, shot, ranged;
  ASSERT_TRUE(saw.GenerateWaveform(WAVEFORM_SAW) && saw.SetLoop(LOOP_WHOLE, 0, 0));
  ASSERT_TRUE(sine.GenerateWaveform(WAVEFORM_SINE) && sine.SetLoop(LOOP_WHOLE, 0, 0));
  for (CSample* s : {&shot, &ranged}) {
    ASSERT_TRUE(s->CreateSilent(300));  // about 500 output samples at note 60
    // Neighbouring values jump about between -10000 and 9999, so a position that is off by one
    // shows up at once. The unsigned subtraction wraps, and the cast brings the negative value
    // back.
    for (unsigned i = 0; i < s->m_Length; ++i) s->m_Data[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  }
  ASSERT_TRUE(ranged.SetLoop(LOOP_RANGE, 40, 250));
  const CSample* first[] = {&saw, &shot, &ranged};
  const Case cases[] = {
      {"saw", false, false, SAW, false, false},         {"two with FM", true, true, SAW, true, true},
      {"two, no FM", true, false, SAW, false, true},    {"FM alone", false, true, SAW, true, false},
      {"one-shot ends", true, true, SHOT, true, true},  {"one-shot plain", false, false, SHOT, false, false},
      {"range loop", true, true, RANGED, true, true},   {"range loop plain", false, false, RANGED, false, false},
  };
  std::vector<int> pm(CVoice::MAX_CHUNK);
  // The modulation runs from -1500 to 1740 and repeats every 37 samples.
  for (size_t i = 0; i < pm.size(); ++i) pm[i] = static_cast<int>(i % 37) * 90 - 1500;
  for (const Case& c : cases) {
    CVoice single, block;
    StartNote(single, c, first, sine);
    StartNote(block, c, first, sine);
    std::vector<int> expected, got;
    for (int chunk = 0; chunk < 12 && !block.m_Free; ++chunk) {
      // The lengths vary from chunk to chunk, starting with a single sample, and stay within
      // 1..MAX_CHUNK.
      const int n = 1 + (chunk * 97) % CVoice::MAX_CHUNK;
      const int* mod = c.vibrato ? pm.data() : nullptr;
      int i = 0;
      for (; i < n; ++i) {
        const int v = single.Sample(mod ? mod[i] : 0, c.interpolate);
        // The call that frees the voice yields no sample, so its value is dropped and i counts
        // only the valid ones. SampleBlock has to return the same count.
        if (single.m_Free) break;
        expected.push_back(v);
      }
      std::vector<int> out(n);
      const int done = block.SampleBlock(out.data(), mod, n, c.interpolate);
      EXPECT_EQ(done, i) << c.name << " chunk " << chunk;
      got.insert(got.end(), out.begin(), out.begin() + done);
      EXPECT_EQ(block.m_Free, single.m_Free) << c.name;
    }
    EXPECT_EQ(got, expected) << c.name;
    // Equal positions show that the next chunk would continue from the same place, which equal
    // output alone does not prove.
    EXPECT_EQ(block.m_Osc[0].m_Pos, single.m_Osc[0].m_Pos) << c.name;
    EXPECT_EQ(block.m_Osc[FM_SLOT].m_Pos, single.m_Osc[FM_SLOT].m_Pos) << c.name;
    if (c.first == SHOT) {
      EXPECT_TRUE(block.m_Free) << c.name;
    }
  }
}

}  // namespace
