/*
 * Drives a CSampler without an audio device and checks what its buttons, loaders, tuner and page
 * leave behind. A test fills the sampler's own sample with computed data or writes a WAV file for
 * it, then acts through Send, which delivers a widget event as the interface would, or calls the
 * method directly. Results are read back from the sample's fields, the parameters and the source
 * pointer of each oscillator. Status texts and file choices come through two plain callbacks, so
 * they pass through globals that the fixture prepares before each test.
 */
#include "instruments/Sampler.h"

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
#include "instruments/SampleFileDialog.h"
#include "platform/BinaryFile.h"
#include "support/WavBuilder.h"
#include "ui/Widget.h"

namespace {

constexpr int RATE = 44100;

// RecordStatus is a plain function with no object to write to, so the texts gather here in the
// order shown. SetUp empties the list for each test; a test that runs several cases and reads the
// list must clear it between them.
std::vector<std::string> g_Statuses;
void RecordStatus(const char* text, uint32_t) { g_Statuses.emplace_back(text); }

// The path the next "Load" press will receive. SetUp does not reset it, so a test must assign it
// before it sends id 51.
std::string g_ChosenPath;
int g_Choices = 0;
// Takes the place of the file dialog: it answers at once with g_ChosenPath and reports a choice
// made, never a cancel. The counter lets a test prove that no dialog was asked for.
bool ChoosePath(const char*, const char*, char* path, size_t size) {
  ++g_Choices;
  snprintf(path, size, "%s", g_ChosenPath.c_str());
  return true;
}

// The tone is hz only when played back at the given rate: 441 Hz at 44100 repeats every 100
// values. An amplitude of 0 gives pure silence, and the cast cuts fractions towards zero.
std::vector<int16_t> Sine(double hz, int count, double amplitude = 16000.0, int rate = RATE) {
  std::vector<int16_t> out(count);
  for (int i = 0; i < count; ++i) out[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
  return out;
}

// Root is in hertz, so the default 440 makes note 69 play the data at its own pitch. A failed
// ASSERT_TRUE leaves only this helper; the calling test runs on. The sample's rate is not set
// here.
void Fill(CSample& sample, const std::vector<int16_t>& data, int root = 440) {
  ASSERT_TRUE(sample.CreateSilent(static_cast<unsigned>(data.size())));
  std::copy(data.begin(), data.end(), sample.m_Data);
  sample.m_RootFreq = root;
}

// The widget lives only for this one call. For the loop switch the value is its state, 1 on and 0
// off; flags tell a controller's event from a press on the page.
void Send(CSampler& sampler, int id, float value = 1.0f, uint16_t flags = 0) {
  CWidget widget(id, flags, value);
  sampler.HandleEvent(&widget);
}

// Body of a "smpl" chunk: nine 32-bit words, the eighth being the loop count of 1, then one loop
// of six words, 60 bytes in all. The last sample is inclusive, so 4999 here must become a loop end
// of 5000 in CSample.
std::vector<uint8_t> Smpl(uint32_t unityNote, uint32_t start, uint32_t lastSample) {
  std::vector<uint8_t> body;
  const uint32_t header[9] = {0, 0, 22675, unityNote, 0, 0, 0, 1, 0};
  for (uint32_t v : header) WavBuilder::Append32(body, v);
  const uint32_t loop[6] = {0, 0, start, lastSample, 0, 0};
  for (uint32_t v : loop) WavBuilder::Append32(body, v);
  return body;
}

// GoogleTest builds a new fixture for each test, so every test starts with a fresh sampler.
// Settings and both callbacks are global, which is why SetUp puts them in a known state.
class SamplerTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Settings.ResetToDefaults();
    g_Statuses.clear();
    SetInstrumentStatusHandler(RecordStatus);
    g_Choices = 0;
    SetSampleFileChooser(ChoosePath);
    ASSERT_TRUE(sampler.SetSampleRate(RATE));
  }
  // The callbacks outlast the fixture unless removed, and other tests in the same program would
  // then still reach the recorders of this file.
  void TearDown() override {
    SetInstrumentStatusHandler(nullptr);
    SetSampleFileChooser(nullptr);
  }
  // Oscillator 0 gets the address of the sampler's own m_Sample, not a separate sample, so later
  // edits to m_Sample act on what the oscillator plays.
  void UseSample(const std::vector<int16_t>& data, int root = 440) {
    Fill(sampler.m_Sample, data, root);
    sampler.SetOscSample(0, &sampler.m_Sample);
  }

  CSampler sampler;
};

// An E of 329.63 Hz needs five semitones to reach A: 329.63 * 2^(5/12) is 440. Silence has no
// pitch to find, so the search must give up and leave the transpose at 0.
TEST_F(SamplerTest, AutoTuneBisectsTheTransposeUntilNoteSixtyNineIsAnA) {
  struct Case {
    const char* name;
    double toneHz;
    double amplitude;
    bool tuned;
    double transpose;  // expected when tuned
    // 0 means the number of passes is not checked, as for the E, where it depends on how the
    // search closes in.
    size_t passes;     // status texts shown before the result
  };
  const Case cases[] = {
      {"an A at its root tunes at once", 440.0, 16000.0, true, 0.0, 1},
      {"an E a fifth below", 329.63, 16000.0, true, 5.0, 0},
      {"silence fails after every pass", 440.0, 0.0, false, 0.0, 13},
  };
  for (const Case& c : cases) {
    CSampler s;
    s.SetSampleRate(RATE);
    Fill(s.m_Sample, Sine(c.toneHz, RATE, c.amplitude));
    s.SetOscSample(0, &s.m_Sample);
    s.SetOscTranspose(0, 0.0);
    g_Statuses.clear();
    s.AutoTune();
    ASSERT_FALSE(g_Statuses.empty()) << c.name;
    EXPECT_EQ(g_Statuses.front(), "Please Wait") << c.name;
    const std::string& result = g_Statuses.back();
    if (c.tuned) {
      EXPECT_NE(result.find("Hz (A  "), std::string::npos) << c.name << ": " << result;
      EXPECT_NEAR(s.m_Transpose[0], c.transpose, 0.02) << c.name;
      // The two tolerances agree: 0.02 semitone at 440 Hz is about 0.5 Hz.
      EXPECT_NEAR(s.MeasurePitch(RATE, 69, s.m_Transpose[0]), 440.0, 0.5) << c.name;
    } else {
      EXPECT_EQ(result, "Tuning Failed!") << c.name;
      EXPECT_EQ(s.m_Transpose[0], 0.0) << c.name;
    }
    if (c.passes) {
      EXPECT_EQ(g_Statuses.size(), c.passes + 1) << c.name;
    }
  }
  // The last progress text of the silent sample carries a dot per pass.
  EXPECT_EQ(g_Statuses[g_Statuses.size() - 2], "Please Wait............");
}

TEST_F(SamplerTest, AutoTuneShowsTheNewTuningOnThePage) {
  UseSample(Sine(329.63, RATE));
  CWidget semitone(7, 0, 0.0f), octave(6, 0, 0.0f), other(7, 0, 0.0f);
  semitone.m_Owner = &sampler;
  octave.m_Owner = &sampler;
  sampler.BindWidget(nullptr, &semitone);
  sampler.BindWidget(nullptr, &octave);
  sampler.AutoTune();
  EXPECT_FLOAT_EQ(semitone.m_Value, sampler.GetParam(7));
  // Only the sum is fixed. A tuning a hair under five semitones may split into 4 and 0.99, one
  // just above into 5 and 0.01, and both are right.
  EXPECT_NEAR(sampler.GetParam(7) + sampler.GetParam(8), 5.0, 0.02);
  EXPECT_EQ(octave.m_Value, 0.0f);
  // A widget the pool handed to another owner is left alone.
  sampler.BindWidget(nullptr, &other);
  // This widget carries id 7 as well, but its m_Owner was never set to the sampler. The semitone
  // value is well away from 0 by now, so a write to it would show.
  sampler.AutoTune();
  EXPECT_EQ(other.m_Value, 0.0f);
}

// The data holds 1000 Hz at 22050 while the output runs at 44100. Were the sample's rate ignored,
// the first measurement would give 2000 Hz instead of 1000.
TEST_F(SamplerTest, MeasurePitchFollowsNoteTransposeAndTheSamplesRate) {
  UseSample(Sine(1000.0, 20000, 16000.0, 22050));
  sampler.m_Sample.m_Rate = 22050;
  sampler.m_Sample.m_RootFreq = 440;
  // Played at its root note it sounds at its own pitch; an octave up doubles it.
  EXPECT_NEAR(sampler.MeasurePitch(RATE, 69, 0.0), 1000.0, 1.0);
  EXPECT_NEAR(sampler.MeasurePitch(RATE, 81, 0.0), 2000.0, 2.0);
  EXPECT_NEAR(sampler.MeasurePitch(RATE, 69, -12.0), 500.0, 1.0);
}

// A loop of 100 to 300 is set first to show that switching on replaces it with 0 to 1000, the end
// being exclusive. Switching off changes the mode but keeps the points.
TEST_F(SamplerTest, LoopButtonLoopsTheWholeSampleOrStopsLooping) {
  UseSample(Sine(440.0, 1000));
  sampler.m_Sample.SetLoop(LOOP_RANGE, 100, 300);
  Send(sampler, 52, 1.0f);
  EXPECT_EQ(sampler.m_Sample.m_LoopMode, LOOP_RANGE);
  EXPECT_EQ(sampler.m_Sample.m_LoopStart, 0u);
  EXPECT_EQ(sampler.m_Sample.m_LoopEnd, 1000u);
  EXPECT_EQ(sampler.GetParam(52), 1.0);
  Send(sampler, 52, 0.0f);
  EXPECT_EQ(sampler.m_Sample.m_LoopMode, LOOP_NONE);
  EXPECT_EQ(sampler.m_Sample.m_LoopEnd, 1000u);
}

TEST_F(SamplerTest, LoopPointsMoveToMatchingPointsAndToTaps) {
  // A sine of period 100: only every hundredth sample matches a rising zero.
  UseSample(Sine(441.0, 1000, 10000.0));
  Send(sampler, 52, 1.0f);
  struct Step {
    int id;  // 55 start, 56 end, 57 prev, 58 next
    unsigned start, end;
  };
  // Ids 55 and 56 only select which point 57 and 58 move. From 300, Next goes to 400 and 500 and
  // Prev back to 400; after 55 the same buttons move the start between 100 and 200.
  sampler.m_Sample.SetLoop(LOOP_RANGE, 100, 300);
  const Step steps[] = {
      {56, 100, 300}, {58, 100, 400}, {58, 100, 500}, {57, 100, 400},
      {55, 100, 400}, {58, 200, 400}, {57, 100, 400},
  };
  for (const Step& s : steps) {
    Send(sampler, s.id);
    EXPECT_EQ(sampler.m_Sample.m_LoopStart, s.start) << "after id " << s.id;
    EXPECT_EQ(sampler.m_Sample.m_LoopEnd, s.end) << "after id " << s.id;
  }
  // No match before the end of the sample: nothing moves.
  sampler.m_Sample.SetLoop(LOOP_RANGE, 100, 900);
  // The steps above left the start selected, so the end is chosen again. One period after 900 is
  // 1000, the length of the sample, where there is nothing left to compare.
  Send(sampler, 56);
  EXPECT_FALSE(sampler.FindNextMatch(1));
  EXPECT_EQ(sampler.m_Sample.m_LoopEnd, 900u);

  // Taps on the sample view move the selected point; a start beyond the end
  // is refused.
  sampler.SetLoopPointAt(0.5f);
  EXPECT_EQ(sampler.m_Sample.m_LoopEnd, 500u);
  Send(sampler, 55);
  sampler.SetLoopPointAt(0.25f);
  EXPECT_EQ(sampler.m_Sample.m_LoopStart, 250u);
  // A tap is a fraction of the sample's length: 0.75 means 750, past the loop end of 500. NAN
  // compares false with everything, so it can slip through a range check that only looks for
  // values outside.
  sampler.SetLoopPointAt(0.75f);
  EXPECT_EQ(sampler.m_Sample.m_LoopStart, 250u);
  sampler.SetLoopPointAt(NAN);
  EXPECT_EQ(sampler.m_Sample.m_LoopStart, 250u);
}

// The peak is 16384, so the factor is 32767 / 16384, just under 2: 1000 becomes 1999.94 and is cut
// to 1999, and -16384 becomes -32767. The flat tail of 500 makes both rendered blocks comparable
// at a single frame.
TEST_F(SamplerTest, NormalizeRaisesThePeakToFullScaleWhilePlaying) {
  std::vector<int16_t> data = {0, 1000, -16384, 16384, 3};
  data.resize(4000, 500);
  UseSample(data);
  Send(sampler, 52, 1.0f);
  sampler.NoteOn(69, 64);
  std::vector<int32_t> before(256), after(256);
  sampler.Render(before.data(), 256);
  Send(sampler, 62);
  EXPECT_EQ(sampler.m_Sample.m_Data[1], 1999);
  EXPECT_EQ(sampler.m_Sample.m_Data[2], -32767);
  EXPECT_EQ(sampler.m_Sample.m_Data[3], 32767);
  EXPECT_EQ(sampler.m_Sample.m_LoopMode, LOOP_RANGE);
  // The playing voice carries on in the new data.
  ASSERT_TRUE(sampler.Render(after.data(), 256));
  EXPECT_FALSE(sampler.Voice(0)->m_Free);
  EXPECT_GT(std::abs(after[100]), std::abs(before[100]));

  // Silence has a peak of 0, from which no factor can be formed; the data must come through
  // unchanged.
  std::vector<int16_t> silence(100, 0);
  UseSample(silence);
  sampler.Normalize();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(sampler.m_Sample.m_Data[i], 0);
}

// The second loop would end at 10000 in a sample of 6000, so it is dropped. The unity note of the
// same chunk still counts, which is why the root is checked in both cases.
TEST_F(SamplerTest, LoadButtonTakesLoopAndUnityNoteFromTheSamplerChunk) {
  struct Case {
    const char* name;
    uint32_t start, lastSample;
    bool chunkLoop;
  };
  const Case cases[] = {
      {"loop 1000..5000", 1000, 4999, true},
      {"loop beyond the sample", 1000, 9999, false},
  };
  std::vector<uint8_t> pcm;
  for (int16_t s : Sine(440.0, 6000)) WavBuilder::Append16(pcm, static_cast<uint16_t>(s));
  for (const Case& c : cases) {
    CSampler s;
    s.SetSampleRate(RATE);
    g_ChosenPath = WriteTempFile("loop.wav", WavBuilder().Pcm(1, 22050, 16).Chunk("data", pcm)
                                                 .Chunk("smpl", Smpl(60, c.start, c.lastSample)).Bytes());
    Send(s, 51);
    ASSERT_EQ(s.m_Sample.m_Length, 6000u) << c.name;
    EXPECT_EQ(s.m_Source[0].load(), &s.m_Sample) << c.name;
    EXPECT_EQ(s.m_Sample.m_RootFreq, static_cast<int>(NoteFrequencyInt(60))) << c.name;
    EXPECT_EQ(s.m_Sample.m_Rate, 22050) << c.name;
    // The button does not stay pressed once its load is done.
    EXPECT_EQ(s.GetParam(51), 0.0) << c.name;
    if (c.chunkLoop) {
      EXPECT_EQ(s.m_Sample.m_LoopMode, LOOP_RANGE) << c.name;
      EXPECT_EQ(s.m_Sample.m_LoopStart, 1000u) << c.name;
      EXPECT_EQ(s.m_Sample.m_LoopEnd, 5000u) << c.name;
      EXPECT_EQ(s.GetParam(52), 1.0) << c.name;
    } else {
      // The whole-sample loop of the "Loop" button, which is off.
      EXPECT_EQ(s.m_Sample.m_LoopMode, LOOP_NONE) << c.name;
      EXPECT_EQ(s.m_Sample.m_LoopEnd, 6000u) << c.name;
    }
  }
}

TEST_F(SamplerTest, AFileThatCannotBeReadKeepsTheCurrentSample) {
  UseSample(Sine(440.0, 700));
  sampler.NoteOn(69, 64);
  // Six bytes hold the RIFF mark but not even a whole RIFF header, so the load fails before any
  // sound is read.
  g_ChosenPath = WriteTempFile("broken.wav", {'R', 'I', 'F', 'F', 0, 0});
  Send(sampler, 51);
  EXPECT_EQ(sampler.m_Sample.m_Length, 700u);
  EXPECT_FALSE(sampler.LoadSample("/nonexistent/none.wav"));
  // A successful load stops the voices that played the old sample.
  std::vector<uint8_t> pcm(2000, 0);
  g_ChosenPath = WriteTempFile("good.wav", WavBuilder().Pcm(1, RATE, 16).Chunk("data", pcm).Bytes());
  Send(sampler, 51);
  EXPECT_EQ(sampler.m_Sample.m_Length, 1000u);
  EXPECT_TRUE(sampler.Voice(0)->m_Free);
  EXPECT_EQ(sampler.m_Sample.m_RootFreq, 440);  // kept without a sampler chunk
}

// Each check answers for a button: no choice made for 51, no voice started for 54, and data still
// at 1000 for 62, which would have raised it to full scale.
TEST_F(SamplerTest, ControllerValuesForTheSamplersOwnButtonsDoNothing) {
  UseSample(std::vector<int16_t>(100, 1000));
  for (int id : {51, 54, 61, 62}) Send(sampler, id, 1.0f, CONTROLLER_EVENT);
  EXPECT_EQ(g_Choices, 0);
  EXPECT_TRUE(g_Statuses.empty());
  EXPECT_EQ(sampler.m_Sample.m_Data[0], 1000);
  EXPECT_TRUE(sampler.Voice(0)->m_Free);
  // Synthesizer parameters still arrive.
  Send(sampler, 30, 64.0f, CONTROLLER_EVENT);
  EXPECT_EQ(sampler.m_Cutoff, 32768);
}

// Oscillator 2 is given a saw first, so that there is something to lose: the preview voice uses
// one oscillator, yet the source set for the second must be the same afterwards.
TEST_F(SamplerTest, PlayPreviewsTheSampleWithoutOsc2) {
  UseSample(std::vector<int16_t>(RATE, 1000));
  sampler.SetWaveform(1, WAVEFORM_SAW);
  CSample* osc2 = sampler.m_Source[1];
  Send(sampler, 54);
  CVoice* voice = sampler.Voice(0);
  EXPECT_EQ(voice->m_Note, 69);
  EXPECT_EQ(voice->m_OscCount, 1);
  EXPECT_EQ(voice->m_Velocity, 48);
  EXPECT_EQ(sampler.m_Source[1].load(), osc2);
}

TEST_F(SamplerTest, PageIsTheSynthesizersRearrangedWithTheSampleControls) {
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(sampler.GetPage(&page, &count));
  EXPECT_EQ(count, 68);
  EXPECT_STREQ(sampler.m_Name, "Sampler");
  auto find = [&](int id) { return FindParam(&sampler, id); };
  for (int id : {1, 5, 9, 13, 16, 18, 19}) EXPECT_EQ(find(id)->page, 6) << id;
  for (int id : {6, 7, 8, 17}) EXPECT_EQ(find(id)->y, 110) << id;
  EXPECT_STREQ(find(100)->label, "Sample");
  EXPECT_STREQ(find(101)->label, "Tuning");
  EXPECT_STREQ(find(102)->label, "Loop Points");
  EXPECT_EQ(find(102)->y, 160);
  EXPECT_STREQ(find(62)->label, "Normalize");
  // Of the loop point selectors, the start is switched on when the page is first built.
  EXPECT_EQ(find(55)->value, 1.0f);
  EXPECT_EQ(find(58)->x, 220);
  // "Prev" and "Next" lie beyond the entries that SetParam searches.
  EXPECT_FALSE(sampler.SetParam(58, 1.0));
  EXPECT_TRUE(sampler.SetParam(56, 1.0));
}

// A pointer cannot be carried through a file, so after loading, oscillator 0 must point at the
// copy's own sample, not at the one that was saved. Root and loop points are odd values, so a
// field left out or swapped would show.
TEST_F(SamplerTest, BodyKeepsSynthesizerAndSample) {
  UseSample(Sine(300.0, 3000), 262);
  sampler.m_Sample.SetLoop(LOOP_RANGE, 10, 2000);
  sampler.SetCutoff(12345);
  FILE* file = tmpfile();
  ASSERT_TRUE(sampler.Save(file));
  rewind(file);
  CSampler copy;
  copy.SetSampleRate(RATE);
  ASSERT_TRUE(copy.Load(file));
  fclose(file);
  EXPECT_EQ(copy.m_Cutoff, 12345);
  ASSERT_EQ(copy.m_Sample.m_Length, 3000u);
  EXPECT_EQ(copy.m_Sample.m_Data[1234], sampler.m_Sample.m_Data[1234]);
  EXPECT_EQ(copy.m_Sample.m_RootFreq, 262);
  EXPECT_EQ(copy.m_Sample.m_LoopStart, 10u);
  EXPECT_EQ(copy.m_Sample.m_LoopEnd, 2000u);
  EXPECT_EQ(copy.m_Source[0].load(), &copy.m_Sample);
  EXPECT_EQ(copy.m_Source[1].load(), nullptr);
  EXPECT_EQ(copy.GetParam(52), 1.0);
}

TEST_F(SamplerTest, BodiesThatLieChangeNothing) {
  // A synthesizer body followed by a sample record built field by field.
  auto body = [](int32_t length, int32_t samples, int32_t root, int32_t start, int32_t end) {
    FILE* file = tmpfile();
    CPolySynth synth;
    synth.Save(file);
    WriteI32(file, length);
    for (int i = 0; i < samples; ++i) WriteI16(file, 100);
    if (samples) {
      WriteI32(file, root);
      WriteI32(file, RATE);
      WriteU8(file, LOOP_RANGE);
      WriteI32(file, start);
      WriteI32(file, end);
    }
    rewind(file);
    return file;
  };
  struct Case {
    const char* name;
    FILE* file;
    bool loads;
  };
  const Case cases[] = {
      {"length beyond the file", body(100000, 10, 440, 0, 10), false},
      {"loop beyond the sample", body(10, 10, 440, 0, 11), false},
      {"loop reversed", body(10, 10, 440, 8, 2), false},
      {"root of 0", body(10, 10, 0, 0, 10), false},
      {"negative length", body(-5, 0, 440, 0, 0), false},
      {"empty sample", body(0, 0, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    CSampler s;
    s.SetSampleRate(RATE);
    // Fifty samples are in place before each load: a refused body must leave them and the
    // oscillator's pointer alone, while the valid empty one must clear both.
    Fill(s.m_Sample, std::vector<int16_t>(50, 7));
    s.SetOscSample(0, &s.m_Sample);
    EXPECT_EQ(s.Load(c.file), c.loads) << c.name;
    fclose(c.file);
    if (c.loads) {
      EXPECT_FALSE(s.m_Sample.HasData()) << c.name;
      EXPECT_EQ(s.m_Source[0].load(), nullptr) << c.name;
    } else {
      EXPECT_EQ(s.m_Sample.m_Length, 50u) << c.name;
      EXPECT_EQ(s.m_Source[0].load(), &s.m_Sample) << c.name;
    }
  }
}

TEST_F(SamplerTest, SampleViewShowsTheWaveAndTheLoopPoints) {
  // A square wave: lows in the first half, highs in the second.
  std::vector<int16_t> data(2200, -16384);
  std::fill(data.begin() + 1100, data.end(), 16384);
  UseSample(data);
  // The view has 220 columns for 2200 samples, ten to a column, so the markers fall in columns 55
  // and 165. The end is exclusive; 1651 marks sample 1650.
  sampler.m_Sample.SetLoop(LOOP_RANGE, 550, 1651);
  CSurface screen;
  ASSERT_TRUE(screen.Create(240, 320));
  screen.Clear(MakeColour(255, 255, 255));
  sampler.DrawSample(&screen, 9, 208, 220, 65);
  const uint16_t teal = MakeColour(0, 48, 48), cyan = MakeColour(0, 255, 255), red = MakeColour(255, 0, 0);
  EXPECT_EQ(screen.GetPixel(9, 208), MakeColour(0, 0, 0));    // border
  EXPECT_EQ(screen.GetPixel(228, 272), MakeColour(0, 0, 0));
  EXPECT_EQ(screen.GetPixel(229, 240), MakeColour(255, 255, 255));  // outside
  EXPECT_EQ(screen.GetPixel(50, 215), teal);
  // -16384 is a quarter of the height below the middle row (240), +16384 above.
  EXPECT_EQ(screen.GetPixel(50, 240 + 16), cyan);
  EXPECT_EQ(screen.GetPixel(180, 240 - 16), cyan);
  // Loop start 550 and the sample before the loop end, 1650.
  EXPECT_EQ(screen.GetPixel(9 + 1 + 550 * 220 / 2200, 230), red);
  EXPECT_EQ(screen.GetPixel(9 + 1 + 1650 * 220 / 2200, 230), red);
  // Neither call has a result to check; the test passes if both return without touching memory
  // they should not.
  sampler.DrawSample(&screen, 9, 208, 0, 65);  // nothing to draw into
  sampler.DrawSample(nullptr, 9, 208, 220, 65);
}

// Creating and applying defaults are separate calls, and both take the slot type, as does the
// delete. The cast proves that the factory built a CSampler behind the base pointer.
TEST_F(SamplerTest, SlotTypeTwoIsASamplerWithTheSampleFamilyDefaults) {
  CInstrument* instrument = CreateInstrument(INSTRUMENT_SAMPLER);
  ASSERT_NE(instrument, nullptr);
  ApplyInstrumentDefaults(instrument, INSTRUMENT_SAMPLER);
  auto* s = dynamic_cast<CSampler*>(instrument);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->m_PatchType->pattern, "*.sampler");
  EXPECT_EQ(s->m_Cutoff, 16000);
  EXPECT_FALSE(s->m_Mono);
  EXPECT_EQ(s->m_Source[1].load(), nullptr);
  DeleteInstrument(instrument, INSTRUMENT_SAMPLER);
}

}  // namespace

TEST_F(SamplerTest, LoadTakesOtherFormatsWithTheirLoopsAndSaysLoadErrorForWhatItCannotRead) {
  const std::string sound = std::string(QUAVRION_FIXTURES) + "/sound/";
  g_ChosenPath = sound + "loop.aiff";
  Send(sampler, 51);
  ASSERT_TRUE(sampler.m_Sample.HasData());
  EXPECT_EQ(sampler.m_Sample.m_LoopMode, LOOP_RANGE);
  EXPECT_EQ(sampler.m_Sample.m_LoopStart, 100u);
  EXPECT_EQ(sampler.m_Sample.m_LoopEnd, 800u);
  EXPECT_EQ(sampler.GetParam(52), 1.0);
  EXPECT_TRUE(g_Statuses.empty());
  // The length of the good sound is kept to show that the truncated file, refused with one status
  // text, did not replace it.
  const unsigned length = sampler.m_Sample.m_Length;
  g_ChosenPath = sound + "truncated.flac";
  Send(sampler, 51);
  ASSERT_EQ(g_Statuses.size(), 1u);
  EXPECT_EQ(g_Statuses[0], "Load Error");
  EXPECT_EQ(sampler.m_Sample.m_Length, length);  // the sound stays as it was
}
