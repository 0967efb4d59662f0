/*
 * Plays CPolySynth directly, without an audio device, and checks the rendered samples, the voice
 * and parameter fields, and the saved patch body. The tests in the fixture start from one
 * full-level saw with a sustain of 1, so pitch can be read from the spacing of the saw's jumps and
 * loudness from peaks. Time advances only through Render, so a test must render a released note's
 * tail away before it measures the next one. Settings are global and shared with the synth, so
 * they are put back to defaults around the tests that change them.
 */
#include "instruments/PolySynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audio/Settings.h"
#include "instruments/Random15.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {

constexpr int RATE = 44100;
// About 4 ms at RATE. Portamento advances once per block, so the size of a block matters to some
// tests and not just their total length.
constexpr int BLOCK = 176;
// The wave tables hold one cycle of 1/55.125 s but are tagged 55 Hz.
constexpr double WAVE_TABLE_SHARPNESS = 55.125 / 55.0;

// Renders count samples in blocks of at most block samples; 441 samples come as 176, 176 and 89.
// Render may leave its buffer untouched when it returns false, so that stretch is filled with
// zeros and silence reads as silence.
std::vector<int32_t> RenderSamples(CPolySynth& synth, int count, int block = BLOCK) {
  std::vector<int32_t> out(count, 0);
  for (int done = 0; done < count; done += block) {
    int n = std::min(block, count - done);
    if (!synth.Render(out.data() + done, n)) std::fill(out.begin() + done, out.begin() + done + n, 0);
  }
  return out;
}

// Frequency of a falling saw from the spacing of its upward jumps.
double SawFrequency(const std::vector<int32_t>& x, int rate = RATE) {
  // The first and last jump enclose jumps - 1 whole periods. A 441 Hz saw at 44100 jumps every 100
  // samples, and a position off by one sample over a second shifts the result by about 0.01 Hz.
  // Fewer than two jumps give 0.
  int first = -1, last = -1, jumps = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    // A full-level saw jumps by about 65000. A much quieter voice stays under this threshold and
    // would be measured as 0 Hz.
    if (x[i] - x[i - 1] > 20000) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++jumps;
    }
  }
  if (jumps < 2) return 0.0;
  return (jumps - 1) * static_cast<double>(rate) / (last - first);
}

// Largest magnitude in [from, to), with to cut back to the end of the data; an empty range gives
// 0. Callers pass from to skip the onset of a note.
int Peak(const std::vector<int32_t>& x, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) peak = std::max(peak, std::abs(x[i]));
  return peak;
}

// A controller event carries a position from 0 to 64 that the synth scales onto the parameter; a
// plain event carries the parameter's own value.
void SendEvent(CPolySynth& synth, int id, float value, bool controller = false) {
  CWidget widget(id, controller ? CONTROLLER_EVENT : 0, value);
  synth.HandleEvent(&widget);
}

// Puts the global settings back both before and after each test, so a master tune or HQ mode set
// by one test cannot reach the next.
class PolySynthTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before SetSampleRate, because the tables built there take in the master tune.
    g_Settings.ResetToDefaults();
    ASSERT_TRUE(synth.SetSampleRate(RATE));
    // One full-level saw, no filter, no LFO, notes held at full level.
    synth.SetWaveform(0, WAVEFORM_SAW);
    synth.SetWaveform(1, 0);
    // The third level is the noise level, off here because noise would disturb the search for saw
    // jumps.
    synth.SetLevels(64, 64, 0);
    // Attack, decay, sustain, release in seconds (sustain is a level), then on. The release of 0.2
    // s is why rendering one second after AllNotesOff is enough to empty the voices.
    synth.SetAmpEnvelope(0.0, 0.1, 1.0, 0.2, true);
    synth.SetPolyMode(1);
  }
  void TearDown() override { g_Settings.ResetToDefaults(); }

  CPolySynth synth;
};

TEST_F(PolySynthTest, NoteSixtyNineOnASawSoundsSlightlySharpOf440) {
  for (int hq : {0, 1}) {
    g_Settings.m_HqMode = hq;
    synth.AllNotesOff(0);
    // Lets the previous pass's note die away, so its jumps are not counted with the new note's.
    RenderSamples(synth, RATE);
    ASSERT_EQ(synth.NoteOn(69, 64), 69);
    double f = SawFrequency(RenderSamples(synth, RATE));
    EXPECT_NEAR(f, 440.0 * WAVE_TABLE_SHARPNESS, 0.05) << "hq " << hq;
    synth.NoteOff(69, nullptr);
  }
}

TEST_F(PolySynthTest, MasterTuneAndOscillatorTransposeMoveThePitch) {
  g_Settings.m_MasterTune = 1.0;
  ASSERT_TRUE(synth.SetSampleRate(RATE));  // tables built while tuned keep tuning
  // Twelve semitones raise note 57 to note 69, and the master tune adds one more: 440 * 2^(1/12)
  // is 466.16 Hz, or 467.22 Hz with the table's sharpness.
  synth.SetOscTranspose(0, 12.0);
  synth.NoteOn(57, 64);
  EXPECT_NEAR(SawFrequency(RenderSamples(synth, RATE)),
              440.0 * std::pow(2.0, 1.0 / 12.0) * WAVE_TABLE_SHARPNESS, 0.1);
}

TEST_F(PolySynthTest, SeventhAndEighthNotesStealTheOldestVoices) {
  // Six notes fill voices 0 to 5 in playing order, so voice 0 is the oldest. Once note 70 has
  // taken it, voice 1 is the oldest and goes to note 71.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(synth.NoteOn(60 + i, 64), 60 + i);
  RenderSamples(synth, BLOCK);
  EXPECT_EQ(synth.m_Sounding, 6);
  synth.NoteOn(70, 64);
  EXPECT_EQ(synth.Voice(0)->m_Note, 70);
  synth.NoteOn(71, 64);
  EXPECT_EQ(synth.Voice(1)->m_Note, 71);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(synth.Voice(i)->m_Note, 60 + i);
}

TEST_F(PolySynthTest, MonoModeFadesTheHeldNoteWithinTenMilliseconds) {
  synth.SetPolyMode(0);
  synth.NoteOn(60, 64);
  RenderSamples(synth, RATE / 10);
  synth.NoteOn(64, 64);
  // The new note starts on a second voice, so the old one can fade out beside it instead of being
  // cut off with a click.
  EXPECT_FALSE(synth.Voice(1)->m_Free);
  // Ten milliseconds are 441 samples; two more are rendered to spare. Blocks of one sample let the
  // voice be freed on the sample where its fade ends.
  RenderSamples(synth, RATE / 100 + 2, 1);
  EXPECT_TRUE(synth.Voice(0)->m_Free);
  EXPECT_FALSE(synth.Voice(1)->m_Free);
}

// A key slid to on the keyboard strip and let go at once: whether it is heard
// at all, and for how long, depends on whether a block falls between its note
// on and its note off. Let go in its decay, it fades from above the sustain
// at the rate timed from the sustain: up to twice the release time.
TEST_F(PolySynthTest, AKeyLetGoInItsDecayFadesForUpToTwiceTheRelease) {
  constexpr int STUDIO_BLOCK = 178;
  synth.SetPolyMode(0);
  synth.SetAmpEnvelope(0.0, 0.05, 0.5, 1.5, true);  // the classic synthesizer's own
  synth.NoteOn(61, 32);
  RenderSamples(synth, RATE / 10, STUDIO_BLOCK);
  synth.NoteOff(61, nullptr);
  // Note 61 is still in its 1.5 s release on voice 0, so note 60 goes to voice 1. No block is
  // rendered between its note on and note off.
  synth.NoteOn(60, 32);
  synth.NoteOff(60, nullptr);
  RenderSamples(synth, STUDIO_BLOCK, STUDIO_BLOCK);
  EXPECT_TRUE(synth.Voice(1)->m_Free) << "let go before any block: never heard";

  synth.NoteOn(62, 32);
  // One block is 4 ms of a 50 ms decay, so the key is let go while the level is still close to
  // full.
  RenderSamples(synth, STUDIO_BLOCK, STUDIO_BLOCK);
  synth.NoteOff(62, nullptr);
  int32_t out[STUDIO_BLOCK];
  // Counts samples for as long as Render reports sound. The cap of four seconds ends the loop if
  // the voice never becomes free, and the upper bound below then fails.
  int fading = 0;
  while (synth.Render(out, STUDIO_BLOCK) && fading < 4 * RATE) fading += STUDIO_BLOCK;
  // The release falls by the sustain of 0.5 in 1.5 s, so a fade from full level takes 3 s. A fade
  // from the sustain itself would end after 1.5 s and miss the lower bound of 2 s.
  EXPECT_GT(fading, 3 * RATE / 2 + RATE / 2) << "well past the release time";
  EXPECT_LE(fading, 3 * RATE + STUDIO_BLOCK);
}

TEST_F(PolySynthTest, PolyModeFastReleasesOnlyTheSameNote) {
  synth.NoteOn(60, 64);
  synth.NoteOn(64, 64);
  // The repeated note takes voice 2, and voice 0, which held the same note, gets the 10 ms fade.
  // Note 64 on voice 1 has to stay untouched.
  synth.NoteOn(60, 64);
  RenderSamples(synth, RATE / 100 + 2, 1);
  EXPECT_TRUE(synth.Voice(0)->m_Free);
  EXPECT_FALSE(synth.Voice(1)->m_Free);
  EXPECT_FALSE(synth.Voice(2)->m_Free);
}

TEST_F(PolySynthTest, LoneOscTwoPlaysInSlotZeroAndFmActsOnIt) {
  synth.SetWaveform(0, 0);
  synth.SetWaveform(1, WAVEFORM_SAW);
  synth.NoteOn(69, 64);
  // Voices pack their active oscillators from slot 0 up, so with OSC1 off the saw of OSC2 is found
  // in slot 0, where the modulator must find it too.
  EXPECT_EQ(synth.Voice(0)->m_OscCount, 1);
  EXPECT_TRUE(synth.Voice(0)->m_Osc[0].m_Active);
  std::vector<int32_t> plain = RenderSamples(synth, RATE / 2);
  EXPECT_NEAR(SawFrequency(plain), 440.0 * WAVE_TABLE_SHARPNESS, 0.1);
  synth.AllNotesOff(0);
  RenderSamples(synth, RATE);

  // Switching FM on also selects the sine for the FM slot.
  SendEvent(synth, 70, 1.0f);
  EXPECT_EQ(synth.m_Wave[FM_SLOT], WAVEFORM_SINE);
  synth.NoteOn(69, 64);
  EXPECT_TRUE(synth.Voice(0)->m_Fm);
  std::vector<int32_t> fm = RenderSamples(synth, RATE / 2);
  EXPECT_NE(fm, plain);
  EXPECT_GT(Peak(fm), 20000);  // the modulated OSC2 still sounds
}

TEST_F(PolySynthTest, ZeroSustainStopsAReleasedNoteAtTheNextSample) {
  synth.SetAmpEnvelope(0.0, 0.001, 0.0, 1.0, true);
  synth.NoteOn(60, 64);
  // The 1 ms decay is 44 samples, so the level has already reached the sustain of 0 when the key
  // is let go, and the release has nothing left to cover.
  RenderSamples(synth, BLOCK);
  synth.NoteOff(60, nullptr);
  RenderSamples(synth, 2, 1);
  EXPECT_TRUE(synth.Voice(0)->m_Free);
  int32_t out[BLOCK];
  EXPECT_FALSE(synth.Render(out, BLOCK));
}

TEST_F(PolySynthTest, NoteOffReleasesTheFirstVoiceOfThatNoteOnly) {
  synth.NoteOn(60, 64);
  synth.SetPolyMode(2);
  synth.NoteOn(62, 64);
  synth.NoteOff(62, nullptr);
  // Read before another block is rendered, so the state is what NoteOff itself left and not the
  // result of the envelope running on.
  EXPECT_EQ(synth.Voice(1)->m_AmpEnv.m_State, CEnvelope::RELEASE);
  EXPECT_NE(synth.Voice(0)->m_AmpEnv.m_State, CEnvelope::RELEASE);
}

TEST_F(PolySynthTest, ControllerEventsScaleOntoTheirParameters) {
  struct Case {
    int id;
    float value;
    bool controller;
    int expected;
  } cases[] = {{30, 64, true, 32768}, {30, 5000, false, 5000}, {30, 1e9f, false, 32768},
               {31, 32, true, 128},   {31, 100, false, 100},   {31, -4, false, 0},
               {81, 10, true, 39},    {81, 10, false, 10},     {81, 64, true, 249}};
  // A controller value of 64 means full cutoff, 32768, which is 512 per unit. Plain values go in
  // as they are but are held to the range: 1e9 becomes 32768 and a resonance of -4 becomes 0.
  for (const Case& c : cases) {
    SendEvent(synth, c.id, c.value, c.controller);
    int actual = c.id == 30 ? synth.m_Cutoff : c.id == 31 ? synth.m_Resonance : synth.m_Portamento;
    EXPECT_EQ(actual, c.expected) << c.id << " " << c.value;
    EXPECT_EQ(synth.GetParam(c.id), c.expected) << c.id;
  }
}

// The bend range is the base of a power, range^(bend / 12), and not a number of semitones. With a
// bend of 2, range 1 leaves 441 Hz alone, range 2 gives about 495 Hz and range 12 about 667 Hz.
TEST_F(PolySynthTest, PitchBendFollowsTheBendRange) {
  struct Case {
    int range;
    double factor;
  } cases[] = {{1, 1.0}, {2, std::pow(2.0, 2.0 / 12.0)}, {12, std::pow(12.0, 2.0 / 12.0)}};
  for (const Case& c : cases) {
    SendEvent(synth, 82, static_cast<float>(c.range));
    synth.NoteOn(69, 64);
    RenderSamples(synth, BLOCK);
    SendEvent(synth, 44, 64.0f, true);  // bend 2.0
    double f = SawFrequency(RenderSamples(synth, RATE / 2));
    EXPECT_NEAR(f, 440.0 * WAVE_TABLE_SHARPNESS * c.factor, 0.3) << "range " << c.range;
    // 32 is the middle of the controller's travel, which takes the bend back to none.
    SendEvent(synth, 44, 32.0f, true);
    synth.AllNotesOff(0);
    RenderSamples(synth, RATE);
  }
}

TEST_F(PolySynthTest, PortamentoGlidesOneStepPerBlock) {
  synth.SetPolyMode(0);
  synth.SetPortamento(10);
  synth.NoteOn(57, 64);
  RenderSamples(synth, BLOCK);
  synth.NoteOn(69, 64);
  // A reference into the live voice, so the checks below see the increment move as blocks are
  // rendered. The new note starts at the old note's increment.
  const COscillator& osc = synth.Voice(1)->m_Osc[0];
  EXPECT_EQ(osc.m_Inc, 16384);  // 220 Hz
  EXPECT_EQ(osc.m_TargetInc, 32768);
  for (int block = 0; block < 10; ++block) RenderSamples(synth, BLOCK);
  // Ten whole steps of (32768 - 16384) / 10 leave the remainder of the division.
  EXPECT_EQ(osc.m_Inc, 16384 + 10 * 1638);
  RenderSamples(synth, BLOCK);
  EXPECT_EQ(osc.m_Inc, 32768);
}

TEST_F(PolySynthTest, VelocityScalesTheOutput) {
  struct Case {
    int velocity;
    double gain;
  } cases[] = {{64, 1.0}, {32, 0.5}, {200, 1.0}, {256 + 16, 0.25}};
  // 64 is full velocity and higher values are held to it, as 200 shows. Only the low byte counts:
  // 256 + 16 becomes 16, a quarter of the full level.
  for (const Case& c : cases) {
    synth.NoteOn(69, c.velocity);
    int peak = Peak(RenderSamples(synth, RATE / 10), BLOCK);
    EXPECT_NEAR(peak, 32767 * c.gain, 400) << c.velocity;
    synth.AllNotesOff(0);
    RenderSamples(synth, RATE);
  }
}

TEST_F(PolySynthTest, AftertouchSetsTheVelocityOfEverySoundingVoice) {
  synth.NoteOn(69, 64);
  synth.NoteOn(76, 64);
  SendEvent(synth, 43, 16.0f, true);
  EXPECT_EQ(synth.Voice(0)->m_Velocity, 16);
  EXPECT_EQ(synth.Voice(1)->m_Velocity, 16);
  EXPECT_EQ(synth.GetParam(43), 0.0);  // an event, not a setting
  // Leaves one voice sounding, so the peak measured next is that voice's alone: velocity 16 of 64
  // gives a quarter of 32767.
  synth.NoteOff(76, nullptr);
  RenderSamples(synth, RATE);  // the released note has ended
  EXPECT_NEAR(Peak(RenderSamples(synth, RATE / 10)), 32767 / 4, 400);
  synth.NoteOn(72, 64);  // a later note keeps its own velocity
  EXPECT_EQ(synth.Voice(1)->m_Velocity, 64);
}

// Largest and smallest peak over 10 ms windows of [from, to) seconds.
std::pair<int, int> WindowPeaks(const std::vector<int32_t>& x, double from, double to) {
  int quiet = 1 << 30, loud = 0;
  // A window holds more than four cycles of the 441 Hz saw, so its peak shows the level and not
  // the phase. If no window fits, the result is {1 << 30, 0}.
  for (size_t b = static_cast<size_t>(from * RATE); b + 441 <= static_cast<size_t>(to * RATE); b += 441) {
    int p = Peak(x, b, b + 441);
    quiet = std::min(quiet, p);
    loud = std::max(loud, p);
  }
  return {quiet, loud};
}

// Attack 64 fades the LFO in over 5 s, starting again with every note.
TEST_F(PolySynthTest, LfoFadesInOverItsAttackFromEveryNote) {
  // After shape and speed come attack, vibrato, tremolo and wahwah, with 64 as the full depth.
  synth.SetLfo(LFO_SINE, 5.0, 64, 0, 64, 0, true);
  synth.NoteOn(69, 64);
  std::vector<int32_t> first = RenderSamples(synth, RATE * 5);
  // By 0.4 s the fade has covered 8 percent of its 5 s, so the tremolo may dip the level by less
  // than the 15 percent allowed.
  auto early = WindowPeaks(first, 0.01, 0.4);
  EXPECT_GT(early.first, early.second * 85 / 100);  // tremolo barely acts yet
  // These 0.3 s hold more than one 0.2 s LFO cycle, so both its loudest and its quietest point are
  // seen.
  auto late = WindowPeaks(first, 4.7, 5.0);
  EXPECT_LT(late.first, late.second / 3);  // full depth after the attack
  // Note 69 is still held, so a steady level below needs the fade to start over for it as well as
  // for the new note.
  synth.NoteOn(64, 64);
  std::vector<int32_t> again = RenderSamples(synth, RATE / 2);
  auto restarted = WindowPeaks(again, 0.05, 0.4);
  EXPECT_GT(restarted.first, restarted.second * 85 / 100);
}

// WahWah moves the cutoff of a dark filter with the LFO; without it the level is steady.
TEST_F(PolySynthTest, WahWahSweepsTheFilterWithTheLfo) {
  // A sustain of 1 holds the filter envelope still after its start, which leaves the LFO as the
  // one thing that moves the cutoff.
  synth.SetFilterEnvelope(0.0, 0.1, 1.0, 0.2, true);
  synth.SetCutoff(300);
  for (int wah : {0, 64}) {
    synth.SetLfo(LFO_SINE, 5.0, 0, 0, 0, wah, true);
    synth.NoteOn(69, 64);
    auto peaks = WindowPeaks(RenderSamples(synth, RATE / 2), 0.05, 0.45);
    if (wah == 0)
      EXPECT_GT(peaks.first, peaks.second * 9 / 10);
    else
      EXPECT_LT(peaks.first, peaks.second / 2);
    synth.AllNotesOff(0);
    RenderSamples(synth, RATE);
  }
}

TEST_F(PolySynthTest, NoiseIsNonNegativeAndRepeatsFromTheSameSeed) {
  synth.SetWaveform(0, 0);
  synth.SetLevels(0, 0, 64);
  g_Random15.Seed(7);
  synth.NoteOn(60, 64);
  std::vector<int32_t> first = RenderSamples(synth, RATE / 10);
  for (int32_t v : first) ASSERT_GE(v, 0);
  EXPECT_GT(Peak(first, BLOCK), 30000);
  synth.AllNotesOff(0);
  RenderSamples(synth, RATE);

  // Seeded after the old note has died away: the generator is shared, and a draw between seeding
  // and playing would shift the sequence.
  g_Random15.Seed(7);
  synth.NoteOn(60, 64);
  EXPECT_EQ(RenderSamples(synth, RATE / 10), first);
}

TEST_F(PolySynthTest, FilterEnvelopeAndCutoffDarkenTheSound) {
  synth.NoteOn(69, 64);
  std::vector<int32_t> open = RenderSamples(synth, RATE / 10);
  synth.AllNotesOff(0);
  RenderSamples(synth, RATE);
  synth.SetFilterEnvelope(0.0, 0.1, 1.0, 0.2, true);
  synth.SetCutoff(300);
  synth.NoteOn(69, 64);
  std::vector<int32_t> dark = RenderSamples(synth, RATE / 10);
  EXPECT_LT(Peak(dark, BLOCK * 4), Peak(open, BLOCK * 4) / 4);
}

TEST_F(PolySynthTest, TremoloAndVibratoFollowTheLfo) {
  synth.SetLfo(LFO_SINE, 5.0, 0, 0, 64, 0, true);
  synth.NoteOn(69, 64);
  std::vector<int32_t> out = RenderSamples(synth, RATE / 2);
  int quiet = 1 << 30, loud = 0;
  for (size_t b = BLOCK; b + 441 <= out.size(); b += 441) {
    int p = Peak(out, b, b + 441);
    quiet = std::min(quiet, p);
    loud = std::max(loud, p);
  }
  EXPECT_LT(quiet, loud / 3);

  synth.AllNotesOff(0);
  RenderSamples(synth, RATE);
  synth.SetLfo(LFO_SINE, 5.0, 0, 64, 0, 0, true);
  synth.NoteOn(69, 64);
  std::vector<int32_t> vib = RenderSamples(synth, RATE / 4);
  // Over one LFO cycle the pitch swings well above and below 441 Hz.
  double high = 0.0, low = 1e9;
  // 1000 samples hold about ten periods, enough to measure a pitch, yet are only 23 ms of the 200
  // ms LFO cycle, so the swing is not averaged away. Windows overlap by half.
  for (size_t w = 0; w + 1000 <= vib.size(); w += 500) {
    double f = SawFrequency(std::vector<int32_t>(vib.begin() + w, vib.begin() + w + 1000));
    high = std::max(high, f);
    low = std::min(low, f);
  }
  EXPECT_GT(high, 441.0 * 1.05);
  EXPECT_LT(low, 441.0 * 0.95);
}

TEST_F(PolySynthTest, SetLfoChangesShapeAndPageTogether) {
  EXPECT_TRUE(synth.SetLfo(LFO_RANDOM, 3.0, 12, 1, 2, 3, true));
  EXPECT_EQ(synth.m_Lfo->m_Shape, LFO_RANDOM);
  EXPECT_EQ(synth.GetParam(42), 1.0);
  EXPECT_EQ(synth.GetParam(39), 0.0);
  EXPECT_EQ(synth.GetParam(34), 12.0);
  EXPECT_EQ(synth.GetParam(37), 3.0);
  // The shape buttons act as a group (39 sine, 40 square, 42 random). Pressing one changes the
  // shape and leaves the depths and the on switch as SetLfo left them.
  SendEvent(synth, 40, 1.0f);
  EXPECT_EQ(synth.m_LfoShape, LFO_SQUARE);
  EXPECT_EQ(synth.GetParam(40), 1.0);
  EXPECT_EQ(synth.m_WahWah, 3);
  EXPECT_TRUE(synth.m_LfoOn);
}

TEST_F(PolySynthTest, TransposeIsShownAsOctaveSemitoneAndDetune) {
  struct Case {
    int osc;
    double value;
    int octaveId;
    double octave, semitone, detune;
  } cases[] = {{0, 0.0, 6, 0, 0, 0},        {0, -13.25, 6, -1, -1, -0.25},
               {0, 25.5, 6, 2, 1, 0.5},     {1, 0.1, 14, 0, 0, 0.1},
               {2, -12.0, 71, -1, 0, 0.0},  {0, 1e9, 6, 4, 0, 0}};
  // The parts are cut toward zero, so they share the sign of the value: -13.25 is one octave down,
  // one semitone down and -0.25. 1e9 is first held to 48, which shows as four octaves.
  for (const Case& c : cases) {
    synth.SetOscTranspose(c.osc, c.value);
    EXPECT_EQ(synth.GetParam(c.octaveId), c.octave) << c.value;
    EXPECT_EQ(synth.GetParam(c.octaveId + 1), c.semitone) << c.value;
    EXPECT_NEAR(synth.GetParam(c.octaveId + 2), c.detune, 1e-6) << c.value;
  }
}

TEST_F(PolySynthTest, TuningKnobsRebuildTheTranspose) {
  SendEvent(synth, 6, -1.0f);
  SendEvent(synth, 7, 5.0f);
  SendEvent(synth, 8, 0.25f);
  EXPECT_NEAR(synth.m_Transpose[0], -12 + 5 + 0.25, 1e-6);
  // Changing the octave must keep the other two knobs: -6.75 becomes 17.25, not 12.
  SendEvent(synth, 6, 1.0f);
  EXPECT_NEAR(synth.m_Transpose[0], 12 + 5 + 0.25, 1e-6);
}

TEST_F(PolySynthTest, PageValuesAndRadioGroups) {
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(synth.GetPage(&page, &count));
  EXPECT_EQ(count, 59);
  EXPECT_STREQ(page[0].label, "VCO");
  EXPECT_STREQ(page[58].label, "Bend");
  EXPECT_EQ(synth.GetParam(200), 0.0);
  EXPECT_FALSE(synth.SetParam(200, 1.0));
  // Sets id 3 and clears the rest of ids 1 to 5.
  synth.SetRadioGroup(1, 6, 3);
  for (int id = 1; id < 6; ++id) EXPECT_EQ(synth.GetParam(id), id == 3 ? 1.0 : 0.0);
  CWidget unknown(150, 0, 1.0f);
  EXPECT_FALSE(synth.HandleEvent(&unknown));
}

// An 8-bit stereo WAV file of `frames` frames, left and right both `value`.
std::string EightBitStereoWav(int frames, uint8_t value) {
  std::string path = ::testing::TempDir() + "synth-8bit-stereo.wav";
  FILE* f = fopen(path.c_str(), "wb");
  // One byte per channel and frame: 1000 frames give 2000 bytes of data and a RIFF size of 2036,
  // the 36 being the header bytes that follow the size field.
  const uint32_t data = frames * 2;
  fwrite("RIFF", 1, 4, f);
  WriteU32(f, 36 + data);
  fwrite("WAVEfmt ", 1, 8, f);
  WriteU32(f, 16);
  WriteU16(f, 1);
  WriteU16(f, 2);
  WriteU32(f, RATE);
  WriteU32(f, RATE * 2);
  WriteU16(f, 2);
  WriteU16(f, 8);
  fwrite("data", 1, 4, f);
  WriteU32(f, data);
  for (uint32_t i = 0; i < data; ++i) WriteU8(f, value);
  fclose(f);
  return path;
}

TEST_F(PolySynthTest, OscSampleIsConvertedAndPlayedAtItsRoot) {
  CSample sample;
  ASSERT_TRUE(sample.LoadWavFile(EightBitStereoWav(1000, 192).c_str()));
  ASSERT_TRUE(sample.m_Is8Bit && sample.m_IsStereo);
  // Converts the caller's sample in place to 16-bit mono and keeps a pointer to it, not a copy, so
  // the caller's object changes and must live as long as the synth plays it.
  synth.SetOscSample(0, &sample);
  EXPECT_FALSE(sample.m_Is8Bit || sample.m_IsStereo);
  EXPECT_EQ(sample.m_Length, 1000u);
  // 8-bit WAV samples are unsigned with silence at 128, so 192 becomes 64 * 256 = 16384. The 1000
  // stereo frames become 1000 samples.
  EXPECT_EQ(sample.SampleAt(0), (192 - 128) * 256);
  EXPECT_EQ(synth.GetParam(1), 1.0);  // OSC1 shows "None"
  EXPECT_EQ(synth.m_Source[0].load(), &sample);

  // A falling ramp of 100 samples tagged 441 Hz plays note 69 at 440 Hz
  // (less the truncation of the 20.12 increment, 4086 for 4086.7).
  ASSERT_TRUE(sample.CreateSilent(100));
  // Runs from 32000 down to -31360, within 16 bits, and the loop's wrap back to the start is the
  // one upward jump per cycle that SawFrequency counts. The truncated increment gives 439.92 Hz.
  for (int i = 0; i < 100; ++i) sample.m_Data[i] = static_cast<int16_t>(32000 - 640 * i);
  sample.m_RootFreq = 441;
  sample.SetLoop(LOOP_WHOLE, 0, 0);
  synth.NoteOn(69, 64);
  EXPECT_NEAR(SawFrequency(RenderSamples(synth, RATE)), 440.0, 0.1);
}

TEST_F(PolySynthTest, OneShotSampleEndFreesTheVoice) {
  CSample sample;
  ASSERT_TRUE(sample.CreateSilent(500));
  synth.SetOscSample(0, &sample);
  synth.NoteOn(69, 64);  // 441 Hz root 440: about one sample per tick
  // 400 samples stay short of the end at 500 and 200 more pass it. Without a loop the voice is
  // freed there, although the key is still down.
  RenderSamples(synth, 400);
  EXPECT_FALSE(synth.Voice(0)->m_Free);
  RenderSamples(synth, 200);
  EXPECT_TRUE(synth.Voice(0)->m_Free);
}

TEST_F(PolySynthTest, HostileEventValuesKeepTheSynthPlayable) {
  const float inf = std::numeric_limits<float>::infinity();
  // Converting NaN or a float beyond the integer range to an integer is undefined in C++, so the
  // synth has to bring a value into range before it converts it. 3e9 is just past what int32_t
  // holds.
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f, 3e9f};
  synth.SetFilterEnvelope(0.0, 0.1, 0.5, 0.5, true);
  synth.SetLfo(LFO_SINE, 5.0, 0, 10, 10, 10, true);
  for (int note = 60; note < 66; ++note) synth.NoteOn(note, 64);
  for (float v : values) {
    for (int id = 0; id < 110; ++id) {
      // Even ids are sent as controller events and odd ids as plain ones, so both paths get each
      // bad value.
      SendEvent(synth, id, v, id % 2 == 0);
      if (id == 44) SendEvent(synth, 44, 64.0f, true);  // a bend that does apply
    }
    synth.NoteOn(69, 64);
    std::vector<int32_t> out = RenderSamples(synth, BLOCK * 4);
    // Six voices at full 16-bit level add up to about 197000, so reaching 1 << 24 means that
    // something such as the filter has run away.
    for (int32_t x : out) ASSERT_LT(std::abs(x), 1 << 24) << v;
  }
  EXPECT_GE(synth.m_Cutoff, 0);
  EXPECT_LE(synth.m_Cutoff, 32768);
  EXPECT_GE(synth.m_BendRange, 1);
  EXPECT_LE(synth.m_BendRange, 12);
}

// ------------------------------------------------------------ patch body

std::vector<uint8_t> SavedBody(CPolySynth& synth) {
  FILE* f = tmpfile();
  EXPECT_TRUE(synth.Save(f));
  // Save starts at offset 0 of a new file, so the position after it is the length of the body.
  long size = ftell(f);
  std::vector<uint8_t> bytes(size);
  rewind(f);
  EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
  return bytes;
}

bool LoadBody(CPolySynth& synth, const std::vector<uint8_t>& bytes) {
  FILE* f = tmpfile();
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  bool ok = synth.Load(f);
  fclose(f);
  return ok;
}

TEST_F(PolySynthTest, PatchRoundTripReproducesEverySetting) {
  synth.SetWaveform(0, WAVEFORM_SQUARE);
  synth.SetWaveform(1, WAVEFORM_TRIANGLE);
  synth.SetWaveform(2, WAVEFORM_SINE);
  synth.SetOscTranspose(0, -13.25);
  synth.SetOscTranspose(1, 7.5);
  synth.SetOscTranspose(2, 5.0);
  synth.SetLevels(10, 20, 30);
  SendEvent(synth, 80, 40.0f);
  synth.SetPolyMode(0);
  synth.SetAmpEnvelope(0.1, 0.2, 0.3, 0.4, true);
  synth.SetFilterEnvelope(0.5, 0.6, 0.7, 0.8, true);
  synth.SetLfo(LFO_RAMP, 6.5, 20, 21, 22, 23, true);
  synth.SetCutoff(12345);
  synth.SetResonance(77);
  synth.SetPortamento(9);
  SendEvent(synth, 82, 7.0f);
  SendEvent(synth, 44, 40.0f, true);

  std::vector<uint8_t> body = SavedBody(synth);
  ASSERT_EQ(body.size(), SYNTH_PATCH_BYTES);
  CPolySynth copy;
  ASSERT_TRUE(copy.SetSampleRate(RATE));
  ASSERT_TRUE(LoadBody(copy, body));
  // Saving again and comparing bytes also covers the bend, which has a field in the body but is
  // left out of the parameter loop below.
  EXPECT_EQ(SavedBody(copy), body);
  ParamDesc* page = nullptr;
  int count = 0;
  synth.GetPage(&page, &count);
  for (int i = 0; i < count; ++i) {
    if (page[i].id == 44 || page[i].id == 43) continue;  // events, not settings
    EXPECT_EQ(copy.GetParam(page[i].id), synth.GetParam(page[i].id)) << "id " << int(page[i].id);
  }
  EXPECT_EQ(copy.m_Lfo->m_Shape, LFO_RAMP);
}

// A body with every field given, written field by field.
struct Body {
  uint8_t wave[3] = {3, 0, 0};
  double transpose[3] = {0, 0, -12};
  int32_t noise = 0, level[3] = {64, 64, 64};
  uint8_t flags[4] = {1, 0, 1, 0};
  double amp[4] = {0, 0.1, 1, 0.2}, filter[4] = {0, 0.1, 1, 0.2};
  float speed = 5;
  int32_t vib = 0, trem = 0, wah = 0, attack = 0, shape = 1, resonance = 0, cutoff = 1000;
  double bend = 0;
  int32_t portamento = 0, bendRange = 2;

  std::vector<uint8_t> Bytes() const {
    FILE* f = tmpfile();
    for (uint8_t w : wave) WriteU8(f, w);
    for (double t : transpose) WriteF64(f, t);
    WriteI32(f, noise);
    for (int32_t l : level) WriteI32(f, l);
    for (uint8_t b : flags) WriteU8(f, b);
    for (double a : amp) WriteF64(f, a);
    for (double a : filter) WriteF64(f, a);
    WriteF32(f, speed);
    for (int32_t v : {vib, trem, wah, attack, shape, resonance, cutoff}) WriteI32(f, v);
    WriteF64(f, bend);
    WriteI32(f, portamento);
    WriteI32(f, bendRange);
    std::vector<uint8_t> bytes(ftell(f));
    rewind(f);
    EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    return bytes;
  }
};

TEST_F(PolySynthTest, LoadBringsEveryFieldIntoItsPlayableRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Body b;
  b.cutoff = -5;
  b.resonance = 300;
  b.wave[0] = 9;
  b.transpose[1] = 1e12;
  b.transpose[2] = nan;
  b.noise = -7;
  b.level[1] = 1000;
  b.amp[2] = nan;
  b.amp[3] = -1;
  b.filter[0] = 1e300;
  b.speed = -3;
  b.vib = 500;
  b.shape = 5;
  b.portamento = -3;
  // The range is the base of the bend's power, so 0 would turn the pitch factor into zero or
  // infinity; it is raised to 1.
  b.bendRange = 0;
  b.bend = nan;
  ASSERT_EQ(b.Bytes().size(), SYNTH_PATCH_BYTES);
  ASSERT_TRUE(LoadBody(synth, b.Bytes()));
  // Not the nearest bound: a negative cutoff becomes 16384, the middle of the range. Likewise the
  // unknown LFO shape 5 falls back to the sine, while the unknown waveform 9 is held to 4.
  EXPECT_EQ(synth.m_Cutoff, 16384);
  EXPECT_EQ(synth.m_Resonance, 128);
  EXPECT_EQ(synth.m_Wave[0], 4);
  EXPECT_EQ(synth.m_Transpose[1], 48.0);
  EXPECT_EQ(synth.m_Transpose[2], 0.0);
  EXPECT_EQ(synth.m_Noise, 0);
  EXPECT_EQ(synth.m_Level[1], 64);
  EXPECT_EQ(synth.m_AmpEnv[2], 0.0);
  EXPECT_EQ(synth.m_AmpEnv[3], 0.0);
  EXPECT_EQ(synth.m_FilterEnv[0], 10.0);
  EXPECT_EQ(synth.m_LfoSpeed, 0.0f);
  EXPECT_EQ(synth.m_Vibrato, 64);
  EXPECT_EQ(synth.m_LfoShape, LFO_SINE);
  EXPECT_EQ(synth.m_Portamento, 0);
  EXPECT_EQ(synth.m_BendRange, 1);
  // NaN ends at the lowest bend here, but a NaN transpose above becomes 0, no transposition.
  EXPECT_EQ(synth.m_PitchBend, -2.0);
  // And it plays.
  synth.NoteOn(69, 64);
  // The temporary vector lives until the end of the full expression, so its buffer is still there
  // while Render writes.
  EXPECT_TRUE(synth.Render(std::vector<int32_t>(BLOCK).data(), BLOCK));
}

TEST_F(PolySynthTest, ShortBodyFailsAndChangesNothing) {
  synth.SetCutoff(4321);
  Body b;
  b.cutoff = 9999;
  std::vector<uint8_t> bytes = b.Bytes();
  // The cutoff lies at bytes 139 to 142, so the cut at 158 leaves it complete. A loader that
  // stored fields while reading would already have changed it before finding the last byte gone.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{100}, SYNTH_PATCH_BYTES - 1}) {
    EXPECT_FALSE(LoadBody(synth, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
    EXPECT_EQ(synth.m_Cutoff, 4321) << cut;
  }
}

TEST(PolySynthRate, WithoutItsTablesTheSynthRendersNothing) {
  CPolySynth synth;
  int32_t buffer[BLOCK];
  std::fill(buffer, buffer + BLOCK, 12345);
  synth.NoteOn(60, 64);
  EXPECT_FALSE(synth.Render(buffer, BLOCK));  // before any sample rate
  EXPECT_FALSE(synth.SetSampleRate(0));
  synth.NoteOn(60, 64);
  EXPECT_FALSE(synth.Render(buffer, BLOCK));
  // A false return leaves the buffer as it was; the caller has to supply the silence.
  EXPECT_EQ(buffer[0], 12345);
  EXPECT_TRUE(synth.SetSampleRate(RATE));
  synth.NoteOn(61, 64);
  EXPECT_TRUE(synth.Render(buffer, BLOCK));
}

TEST(PolySynthRate, RebuildingTablesWhileNotesSoundIsSafe) {
  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(RATE));
  synth.NoteOn(60, 64);
  std::vector<int32_t> out(BLOCK);
  synth.Render(out.data(), BLOCK);
  g_Settings.m_SampleRate = 22050;
  ASSERT_TRUE(synth.SetSampleRate(22050));
  // One cycle of 1/55.125 s is 400 samples at 22050 Hz, against 800 at 44100.
  EXPECT_EQ(synth.m_WaveTable[2].m_Length, 400u);
  synth.Render(out.data(), BLOCK);  // the old note no longer reads the old table
  synth.NoteOn(69, 64);
  synth.SetWaveform(0, WAVEFORM_SAW);
  synth.AllNotesOff(0);
  // Needed here because a plain TEST has no fixture to put the sample rate setting back.
  g_Settings.ResetToDefaults();
}

}  // namespace
