/*
 * Builds CPadSynth wave tables from harmonic amplitudes and checks them by spectrum, by the sound
 * of a rendered note and by the pixels of the harmonics view. PadAmplitudes is tested directly
 * through Amplitudes, while the remaining path runs from Send or SetHarmonicAt through a rebuild
 * to m_Table, which the voices read through m_Source[0]. A rebuild reports a status, so the length
 * of g_Statuses serves as a count of rebuilds. The fixture resets the global settings and the
 * status handler around each test.
 */
#include "instruments/PadSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/Settings.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "instruments/InstrumentFactory.h"
#include "instruments/InstrumentStatus.h"
#include "instruments/RealFft.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {

constexpr int RATE = 44100;
constexpr int N = PAD_TABLE_SIZE;
constexpr double BIN_HZ = double(RATE) / N;

std::vector<std::string> g_Statuses;
void RecordStatus(const char* text, uint32_t) { g_Statuses.emplace_back(text); }

// Power spectrum of N samples.
std::vector<double> Power(const std::vector<double>& x) {
  // Forward works in place, so it gets a copy. Bin k is read from the pair at 2k and 2k + 1; the
  // loop begins at 1, leaving power[0] at zero.
  std::vector<double> data = x;
  CRealFft fft(N);
  fft.Forward(data.data());
  std::vector<double> power(N / 2, 0.0);
  for (int k = 1; k < N / 2; ++k) power[k] = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
  return power;
}

int StrongestBin(const std::vector<double>& power) {
  int best = 1;
  for (int k = 1; k < static_cast<int>(power.size()); ++k)
    if (power[k] > power[best]) best = k;
  return best;
}

// Unlike the overload above, this one includes bin 0; on a tie the lower bin wins in both.
int StrongestBin(const float* amp, int bins) {
  int best = 0;
  for (int k = 0; k < bins; ++k)
    if (amp[k] > amp[best]) best = k;
  return best;
}

// Bins whose amplitude is above half the peak.
int BandWidth(const std::vector<float>& amp) {
  const float peak = amp[StrongestBin(amp.data(), static_cast<int>(amp.size()))];
  int count = 0;
  for (float a : amp) count += a > peak / 2;
  return count;
}

std::vector<double> TableSamples(const CPadSynth& pad) {
  return std::vector<double>(pad.m_Table.m_Data, pad.m_Table.m_Data + pad.m_Table.m_Length);
}

// h is the harmonic's number, not an offset: index 1 is the fundamental.
PadSpectrum OneHarmonic(int h, float bandwidth = 30.0f, float scale = 1.0f, int stretch = 0) {
  PadSpectrum s = {};
  s.harmonic[h] = 1.0f;
  s.bandwidth = bandwidth;
  s.bwScale = scale;
  s.stretch = stretch;
  return s;
}

std::vector<float> Amplitudes(const PadSpectrum& s, double fundamental = 440.0) {
  std::vector<float> amp(N / 2);
  PadAmplitudes(s, RATE, fundamental, amp.data(), N / 2);
  return amp;
}

void Send(CPadSynth& pad, int id, float value, uint16_t flags = 0) {
  CWidget widget(id, flags, value);
  pad.HandleEvent(&widget);
}

class PadSynthTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Settings.ResetToDefaults();
    g_Statuses.clear();
    SetInstrumentStatusHandler(RecordStatus);
    ASSERT_TRUE(pad.SetSampleRate(RATE));
    // Sustain at 1.0 holds the note at full level, so the spectrum of a rendered note is not
    // blurred by a decay.
    pad.SetAmpEnvelope(0.0, 0.1, 1.0, 0.2, true);
    pad.SetLevels(64, 0, 0);
  }
  void TearDown() override {
    SetInstrumentStatusHandler(nullptr);
    g_Settings.ResetToDefaults();
  }
  std::vector<double> Play(int note, int count = N) {
    pad.NoteOn(note, 64);
    std::vector<int32_t> out(count);
    // The last block is cut to what is left of count, so Render stays inside out.
    for (int done = 0; done < count; done += 256) pad.Render(out.data() + done, std::min(256, count - done));
    return std::vector<double>(out.begin(), out.end());
  }

  CPadSynth pad;
};

TEST_F(PadSynthTest, OneHarmonicMakesOneBandAroundItsFrequencyAndSoundsAtIt) {
  pad.Build();
  // The handler was in place before SetSampleRate ran, so a single entry shows that setting the
  // rate alone reported no build.
  EXPECT_EQ(g_Statuses, std::vector<std::string>{"Working"});
  ASSERT_EQ(pad.m_Table.m_Length, static_cast<unsigned>(N));
  EXPECT_EQ(pad.m_Table.m_LoopMode, LOOP_WHOLE);
  EXPECT_EQ(pad.m_Table.m_RootFreq, 440);
  EXPECT_EQ(pad.m_Source[0].load(), &pad.m_Table);
  EXPECT_EQ(pad.m_Source[1].load(), nullptr);
  const std::vector<double> table = Power(TableSamples(pad));
  EXPECT_NEAR(StrongestBin(table), 440.0 / BIN_HZ, 2.0);
  // Nothing outside the band.
  double inside = 0, outside = 0;
  // 440 Hz falls at 440 * N / RATE, about bin 327; the ten bins on either side count as the band.
  for (int k = 1; k < N / 2; ++k) (std::abs(k - 327) <= 10 ? inside : outside) += table[k];
  EXPECT_LT(outside, inside * 1e-6);
  int peak = 0;
  for (int i = 0; i < N; ++i) peak = std::max(peak, std::abs(int{pad.m_Table.m_Data[i]}));
  EXPECT_NEAR(peak, 23170, 2);
  EXPECT_NEAR(StrongestBin(Power(Play(69))) * BIN_HZ, 440.0, 2.0);
}

TEST_F(PadSynthTest, OctaveMovesTheFundamentalAndTheMasterTuneCountsOnce) {
  struct Case {
    int octave;
    double masterTune;
    double hz;  // where note 69 sounds
  };
  // The table follows the octave but not the master tune. In the last row it stays at 440 Hz and
  // the note sounds at 466.16, since playback alone applies the semitone; a table tuned as well
  // would add it twice.
  const Case cases[] = {{1, 0.0, 880.0}, {-3, 0.0, 55.0}, {0, 1.0, 440.0 * std::pow(2.0, 1.0 / 12.0)}};
  for (const Case& c : cases) {
    g_Settings.m_MasterTune = c.masterTune;
    Send(pad, 61, static_cast<float>(c.octave));
    EXPECT_EQ(pad.GetParam(61), c.octave);
    EXPECT_NEAR(StrongestBin(Power(TableSamples(pad))) * BIN_HZ, 440.0 * std::pow(2.0, c.octave), 2.0);
    EXPECT_NEAR(StrongestBin(Power(Play(69))) * BIN_HZ, c.hz, 2.0) << c.octave << " " << c.masterTune;
    pad.AllNotesOff(0);
    // One second outlasts the 0.2 s release, so the old note cannot leak into the next spectrum.
    std::vector<int32_t> tail(RATE);
    pad.Render(tail.data(), RATE);
  }
}

TEST_F(PadSynthTest, StretchPlacesHarmonicsAboveTheirWholeMultiples) {
  struct Case {
    int harmonic, stretch;
    double ratio;
  };
  // Both stretched rows fit h + h * h / 10: 2 + 0.4 is 2.4 and 10 + 10 is 20.
  const Case cases[] = {{2, 0, 2.0}, {2, 1, 2.4}, {10, 0, 10.0}, {10, 1, 20.0}};
  for (const Case& c : cases) {
    std::vector<float> amp = Amplitudes(OneHarmonic(c.harmonic, 30.0f, 1.0f, c.stretch));
    EXPECT_NEAR(StrongestBin(amp.data(), N / 2), c.ratio * 440.0 / BIN_HZ, 1.0) << c.harmonic << " " << c.stretch;
  }
}

TEST_F(PadSynthTest, ScaleDecidesHowTheBandwidthGrowsWithTheHarmonic) {
  // Scale 0: the same width in Hz for every harmonic; scale 1: proportional.
  const int one0 = BandWidth(Amplitudes(OneHarmonic(1, 100.0f, 0.0f)));
  const int eight0 = BandWidth(Amplitudes(OneHarmonic(8, 100.0f, 0.0f)));
  const int one1 = BandWidth(Amplitudes(OneHarmonic(1, 100.0f, 1.0f)));
  const int eight1 = BandWidth(Amplitudes(OneHarmonic(8, 100.0f, 1.0f)));
  // A band of a few bins would make the ratios below meaningless, so the width must first be more
  // than 10.
  EXPECT_GT(one0, 10);
  EXPECT_NEAR(eight0, one0, 1);
  EXPECT_EQ(one1, one0);
  EXPECT_NEAR(eight1, 8.0 * one1, 0.1 * 8 * one1);
}

TEST_F(PadSynthTest, SilentHarmonicsGiveASilentTable) {
  // Event 57 leaves harmonic 1 alone sounding; muting that one too gives a spectrum with no peak
  // to scale by.
  Send(pad, 57, 1.0f);
  pad.SetHarmonic(1, 0.0f);
  pad.Build();
  ASSERT_EQ(pad.m_Table.m_Length, static_cast<unsigned>(N));
  for (int i = 0; i < N; ++i) ASSERT_EQ(pad.m_Table.m_Data[i], 0);
  for (int v : pad.m_Preview) ASSERT_EQ(v, 0);
}

TEST_F(PadSynthTest, ResetLeavesOnlyTheFundamental) {
  for (int h = 1; h <= PAD_HARMONICS; ++h) pad.SetHarmonic(h, -0.5f);
  Send(pad, 57, 1.0f);
  EXPECT_EQ(pad.Harmonic(1), 1.0f);
  for (int h = 2; h <= PAD_HARMONICS; ++h) ASSERT_EQ(pad.Harmonic(h), 0.0f) << h;
  // The preview is one cycle of a sine, +-18.
  EXPECT_EQ(pad.m_Preview[0], 0);
  // A cycle spans 80 entries, so its crest is at 20 and its trough at 60.
  EXPECT_EQ(pad.m_Preview[20], 18);
  EXPECT_EQ(pad.m_Preview[60], -18);
}

TEST_F(PadSynthTest, TapsOnTheHarmonicsViewSetTheColumnsAmplitude) {
  struct Case {
    int x, y;
    int harmonic;  // 0: the tap misses
    float amplitude;
  };
  // Columns are 7 pixels wide from x = 8: 231 gives (231 - 8) / 7 = 31, which is harmonic 32, and
  // 232 is past the end. Height maps as (242 - y) / 32, so y 273 gives -31 / 32 = -0.96875, and
  // rows outside 210 to 273 miss.
  const Case cases[] = {
      {10, 242, 1, 0.0f}, {10, 210, 1, 1.0f}, {17, 273, 2, -0.96875f}, {231, 226, 32, 0.5f},
      {7, 220, 0, 0}, {232, 220, 0, 0}, {100, 209, 0, 0}, {100, 274, 0, 0},
  };
  for (const Case& c : cases) {
    // 0.25 is not among the tapped amplitudes, so a column changed by mistake shows up.
    for (int h = 1; h <= PAD_HARMONICS; ++h) pad.SetHarmonic(h, 0.25f);
    g_Statuses.clear();
    pad.SetHarmonicAt(c.x, c.y);
    for (int h = 1; h <= PAD_HARMONICS; ++h) {
      ASSERT_EQ(pad.Harmonic(h), h == c.harmonic ? c.amplitude : 0.25f) << c.x << "," << c.y << " h " << h;
    }
    EXPECT_EQ(g_Statuses.size(), c.harmonic ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST_F(PadSynthTest, PageEventsRebuildWithinThePagesRanges) {
  struct Case {
    int id;
    float value;
    float bandwidth, scale;
    int stretch, octave;
  };
  // State carries over from row to row: the 256 reached in the third row stays expected to the
  // end. Fractions are dropped (40.7 gives 40, 2.9 gives 2), and NaN becomes the lower limit of
  // the scale, 0.
  const Case cases[] = {
      {58, 40.7f, 40, 1, 0, 0}, {58, 0.0f, 1, 1, 0, 0},  {58, 1e9f, 256, 1, 0, 0},
      {59, 0.5f, 256, 0.5f, 0, 0}, {59, NAN, 256, 0, 0, 0}, {60, 1.0f, 256, 0, 1, 0},
      {61, 2.9f, 256, 0, 1, 2},  {61, -1000.0f, 256, 0, 1, -3},
  };
  for (const Case& c : cases) {
    g_Statuses.clear();
    Send(pad, c.id, c.value);
    EXPECT_EQ(pad.m_Bandwidth, c.bandwidth) << c.id << " " << c.value;
    EXPECT_EQ(pad.m_BwScale, c.scale) << c.id << " " << c.value;
    EXPECT_EQ(pad.m_Stretch, c.stretch) << c.id << " " << c.value;
    EXPECT_EQ(pad.m_Octave, c.octave) << c.id << " " << c.value;
    EXPECT_EQ(g_Statuses.size(), 1u);
  }
  // Replayed controller values do not rebuild (they arrive on the mixing thread).
  g_Statuses.clear();
  Send(pad, 58, 10.0f, CONTROLLER_EVENT);
  EXPECT_EQ(pad.m_Bandwidth, 256.0f);
  EXPECT_TRUE(g_Statuses.empty());
}

TEST_F(PadSynthTest, RebuildKeepsPlayingVoicesSounding) {
  pad.Build();
  Play(69, 1024);
  // This tap sets harmonic 2 to 1.0; a rebuild that stopped the voices would leave Render with
  // nothing to play.
  pad.SetHarmonicAt(17, 210);  // a drag over the view rebuilds while the note holds
  std::vector<int32_t> out(1024);
  ASSERT_TRUE(pad.Render(out.data(), 1024));
  EXPECT_FALSE(pad.Voice(0)->m_Free);
  int peak = 0;
  for (int32_t v : out) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 1000);
}

TEST_F(PadSynthTest, PatchRoundTripKeepsHarmonicThirtyTwoOfTheLoadingPad) {
  for (int h = 1; h <= PAD_HARMONICS; ++h) pad.SetHarmonic(h, h / 40.0f);
  Send(pad, 58, 77.0f);
  Send(pad, 59, 0.25f);
  Send(pad, 60, 1.0f);
  Send(pad, 61, -2.0f);
  pad.SetCutoff(9999);
  FILE* file = tmpfile();
  ASSERT_TRUE(pad.Save(file));
  // 159 bytes of synthesizer body, then bandwidth, scale, stretch, 32 amplitudes and octave make
  // 303. The amplitudes start at slot 0, so the last one stored is harmonic 31.
  EXPECT_EQ(ftell(file), 159 + 4 + 4 + 4 + 32 * 4 + 4);
  rewind(file);
  CPadSynth copy;
  copy.SetSampleRate(RATE);
  // Set before Load, so a value surviving in harmonic 32 proves that the file does not touch it.
  copy.SetHarmonic(32, -0.75f);
  ASSERT_TRUE(copy.Load(file));
  fclose(file);
  for (int h = 1; h < PAD_HARMONICS; ++h) EXPECT_EQ(copy.Harmonic(h), h / 40.0f) << h;
  EXPECT_EQ(copy.Harmonic(32), -0.75f);
  EXPECT_EQ(copy.m_Bandwidth, 77.0f);
  EXPECT_EQ(copy.m_BwScale, 0.25f);
  EXPECT_EQ(copy.m_Stretch, 1);
  EXPECT_EQ(copy.m_Octave, -2);
  EXPECT_EQ(copy.m_Cutoff, 9999);
  EXPECT_EQ(copy.m_Table.m_Length, static_cast<unsigned>(N));
  EXPECT_EQ(copy.m_Source[0].load(), &copy.m_Table);
}

TEST_F(PadSynthTest, BodyValuesOutsideThePagesRangesAreBroughtInside) {
  auto body = [](float bandwidth, float scale, float amplitude, int32_t octave, bool complete) {
    FILE* file = tmpfile();
    CPolySynth synth;
    synth.Save(file);
    WriteF32(file, bandwidth);
    WriteF32(file, scale);
    WriteI32(file, 7);
    for (int h = 0; h < PAD_HARMONICS; ++h) WriteF32(file, h == 1 ? amplitude : 0.0f);
    if (complete) WriteI32(file, octave);
    rewind(file);
    return file;
  };
  struct Case {
    const char* name;
    FILE* file;
    bool loads;
    float bandwidth, scale, amplitude;
    int octave;
  };
  const Case cases[] = {
      {"bandwidth 0, octave 1000", body(0.0f, 0.5f, 1.0f, 1000, true), true, 1, 0.5f, 1, 3},
      {"NaN everywhere", body(NAN, NAN, NAN, -1000, true), true, 1, 0, 0, -3},
      {"too loud", body(300.0f, 2.0f, 5.0f, 0, true), true, 256, 1, 1, 0},
      {"cut short", body(50.0f, 0.5f, 0.5f, 0, false), false, 30, 1, 1, 0},
  };
  // A body cut short leaves the defaults (30, 1, 1, 0) and builds no table, whereas bad values in
  // a whole body are brought to a limit and the load goes on.
  for (const Case& c : cases) {
    CPadSynth p;
    p.SetSampleRate(RATE);
    EXPECT_EQ(p.Load(c.file), c.loads) << c.name;
    fclose(c.file);
    EXPECT_EQ(p.m_Bandwidth, c.bandwidth) << c.name;
    EXPECT_EQ(p.m_BwScale, c.scale) << c.name;
    EXPECT_EQ(p.Harmonic(1), c.amplitude) << c.name;
    EXPECT_EQ(p.m_Octave, c.octave) << c.name;
    if (c.loads) {
      EXPECT_EQ(p.m_Stretch, 1) << c.name;
      ASSERT_EQ(p.m_Table.m_Length, static_cast<unsigned>(N)) << c.name;
    } else {
      EXPECT_EQ(p.m_Table.m_Length, 0u) << c.name;
    }
  }
}

TEST_F(PadSynthTest, PageIsTheSynthesizersRearrangedWithThePadControls) {
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(pad.GetPage(&page, &count));
  // Five more than the 59 entries of a plain CPolySynth.
  EXPECT_EQ(count, 64);
  EXPECT_STREQ(pad.m_Name, "PadSynth");
  auto find = [&](int id) { return FindParam(&pad, id); };
  for (int id : {1, 6, 9, 16, 18, 19}) EXPECT_EQ(find(id)->page, 6) << id;
  for (int id : {7, 8, 17}) EXPECT_EQ(find(id)->y, 110) << id;
  EXPECT_STREQ(find(100)->label, "PadSynth");
  EXPECT_STREQ(find(102)->label, "Harmonics");
  EXPECT_EQ(find(58)->value, 30.0f);
  EXPECT_EQ(find(59)->value, 1.0f);
  EXPECT_EQ(find(61)->kind, PARAM_KIND_KNOB);
  EXPECT_EQ(find(61)->minimum, -3.0f);
  EXPECT_TRUE(pad.SetParam(59, 0.5));  // all 64 entries are searched
}

TEST_F(PadSynthTest, HarmonicsViewShowsEachAmplitudeAndThePreview) {
  pad.SetHarmonic(1, 1.0f);
  pad.SetHarmonic(2, 0.0f);
  pad.SetHarmonic(3, -1.0f);
  pad.Build();
  CSurface screen;
  ASSERT_TRUE(screen.Create(240, 320));
  // A background that is neither black nor white tells untouched pixels from drawn ones.
  screen.Clear(MakeColour(9, 9, 9));
  pad.DrawHarmonics(&screen);
  const uint16_t black = MakeColour(0, 0, 0), marker = MakeColour(255, 128, 128);
  // A unit of amplitude moves the marker 32 rows: zero is found at row 241, so 1.0 is expected at
  // 209 and -1.0 at 273.
  EXPECT_EQ(screen.GetPixel(10, 209), marker);  // 1.0 at the top
  EXPECT_EQ(screen.GetPixel(13, 270), black);
  EXPECT_EQ(screen.GetPixel(14, 240), MakeColour(9, 9, 9));  // between columns
  EXPECT_EQ(screen.GetPixel(17, 241), MakeColour(255, 255, 255));  // 0 in white
  EXPECT_EQ(screen.GetPixel(24, 273), marker);  // -1.0 at the bottom
  EXPECT_EQ(screen.GetPixel(31, 239), black);   // harmonic 4, amplitude 0: white rows 240..243
  EXPECT_EQ(screen.GetPixel(31, 243), MakeColour(255, 255, 255));
  int cyan = 0;
  for (int y = 160; y < 210; ++y)
    for (int x = 0; x < 240; ++x) cyan += screen.GetPixel(x, y) == MakeColour(0, 255, 255);
  EXPECT_GT(cyan, 70);  // the preview's line graph
}

TEST_F(PadSynthTest, SlotTypeFourBuildsItsTableAfterTheDefaults) {
  CInstrument* instrument = CreateInstrument(INSTRUMENT_PADSYNTH);
  ASSERT_NE(instrument, nullptr);
  instrument->SetSampleRate(RATE);
  ApplyInstrumentDefaults(instrument, INSTRUMENT_PADSYNTH);
  auto* p = dynamic_cast<CPadSynth*>(instrument);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->m_PatchType->pattern, "*.pad");
  // Creation, rate and defaults together report one build, not one per changed default.
  EXPECT_EQ(g_Statuses, std::vector<std::string>{"Working"});
  EXPECT_EQ(p->m_Table.m_Length, static_cast<unsigned>(N));
  EXPECT_EQ(p->m_Source[0].load(), &p->m_Table);
  EXPECT_EQ(p->m_Source[1].load(), nullptr);
  EXPECT_EQ(p->m_Cutoff, 16000);
  DeleteInstrument(instrument, INSTRUMENT_PADSYNTH);
}

}  // namespace
