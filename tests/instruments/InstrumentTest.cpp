/*
 * Checks the note-to-frequency functions and the behaviour of a plain CInstrument. Pitch depends
 * on the note, its transpose and the global master tune, all in semitones. The base class is
 * silent, has no page and reports success for Load and Save even without a file.
 */
#include "instruments/Instrument.h"

#include <gtest/gtest.h>

#include "audio/Settings.h"

namespace {

TEST(InstrumentTest, PitchFunctionsFollowNoteTransposeAndMasterTune) {
  const struct {
    int note;
    double transpose, tune, hz;
  } cases[] = {
      {69, 0.0, 0.0, 440.0}, {81, 0.0, 0.0, 880.0}, {57, 0.0, 0.0, 220.0},
      {69, 12.0, 0.0, 880.0}, {69, 0.0, 1.0, 466.1637615180899}, {69, 0.5, -1.0, 427.4740541075866},
  };
  for (const auto& c : cases) {
    g_Settings.m_MasterTune = c.tune;
    // The three add up before conversion: 69 + 0.5 - 1 = 68.5 gives 427.47 Hz.
    EXPECT_NEAR(NoteFrequency(c.note, c.transpose), c.hz, 1e-9) << c.note << " " << c.transpose << " " << c.tune;
  }
  // The tune is global, so it is put back to 0 for the checks below and for other tests.
  g_Settings.m_MasterTune = 0.0;
  EXPECT_EQ(NoteFrequencyInt(33), 55u);
  EXPECT_EQ(NoteFrequencyInt(60), 261u);  // 261.63 truncated
}

TEST(InstrumentTest, DefaultsMakeNoSound) {
  CInstrument instrument;
  EXPECT_STREQ(instrument.m_Name, "Unknown");
  EXPECT_EQ(instrument.m_PatchType, nullptr);
  EXPECT_EQ(instrument.m_Sounding, 0);
  EXPECT_TRUE(instrument.HandleEvent(nullptr));
  ParamDesc* first = nullptr;
  int count = 0;
  EXPECT_FALSE(instrument.GetPage(&first, &count));
  EXPECT_TRUE(instrument.SetSampleRate(22050));
  EXPECT_EQ(instrument.m_SampleRate, 22050);
  EXPECT_EQ(instrument.ProcessSample(1000), 0);
  int32_t buffer[4] = {7, 7, 7, 7};
  EXPECT_TRUE(instrument.Render(buffer, 4));
  EXPECT_EQ(buffer[0], 7);  // reports a block without writing it
  EXPECT_EQ(instrument.NoteOn(60, 64), 0);
  EXPECT_TRUE(instrument.Load(nullptr));
  EXPECT_TRUE(instrument.Save(nullptr));
}

}  // namespace
