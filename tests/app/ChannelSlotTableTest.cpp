#include "app/ChannelSlotTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/InstrumentFactory.h"
#include "instruments/PadSynth.h"
#include "instruments/PolySynth.h"
#include "ui/Widget.h"

namespace {

// Records the status messages and looks for the default kit where told.
class TestTable : public CChannelSlotTable {
public:
  std::vector<std::string> statuses;
  std::string kitPath = "/nonexistent/patches/gm.drumkit";

protected:
  void ReportStatus(const char* text) override { statuses.push_back(text); }
  void DefaultKitPath(char* path, unsigned size) const override {
    snprintf(path, size, "%s", kitPath.c_str());
  }
};

class ChannelSlotTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  }
  void TearDown() override {
    table.RemoveAllEffects();
    table.RemoveAllInstruments();
    g_Engine.Stop();
  }
  TestTable table;
};

TEST_F(ChannelSlotTableTest, InstrumentTypeChangesFollowTheTable) {
  EXPECT_FALSE(table.SetInstrumentType(3, INSTRUMENT_NONE));  // empty channel: no change
  ASSERT_TRUE(table.SetInstrumentType(3, INSTRUMENT_POLYSYNTH));
  CInstrument* synth = table.GetInstrumentObject(3);
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(table.GetInstrumentType(3), INSTRUMENT_POLYSYNTH);
  EXPECT_EQ(g_Engine.GetInstrument(3), synth);  // the strip borrows the same object
  EXPECT_EQ(synth->m_SampleRate, 44100);
  EXPECT_EQ(static_cast<CPolySynth*>(synth)->GetParam(30), 7000.0);  // type 1 defaults applied

  // The same type again keeps the object and its settings.
  static_cast<CPolySynth*>(synth)->SetParam(30, 1234.0);
  EXPECT_FALSE(table.SetInstrumentType(3, INSTRUMENT_POLYSYNTH));
  EXPECT_EQ(table.GetInstrumentObject(3), synth);
  EXPECT_EQ(static_cast<CPolySynth*>(synth)->GetParam(30), 1234.0);

  // Type 0 on a filled channel removes the instrument from table and strip.
  EXPECT_TRUE(table.SetInstrumentType(3, INSTRUMENT_NONE));
  EXPECT_EQ(table.GetInstrumentObject(3), nullptr);
  EXPECT_EQ(g_Engine.GetInstrument(3), nullptr);

  // A type above 4 creates nothing; out-of-range channels are refused.
  EXPECT_TRUE(table.SetInstrumentType(4, 9));
  EXPECT_EQ(table.GetInstrumentType(4), INSTRUMENT_NONE);
  EXPECT_EQ(table.GetInstrumentObject(4), nullptr);
  EXPECT_FALSE(table.SetInstrumentType(16, INSTRUMENT_POLYSYNTH));
  EXPECT_FALSE(table.SetInstrumentType(-1, INSTRUMENT_POLYSYNTH));
}

// A type whose class cannot be made leaves the channel empty and says so.
TEST_F(ChannelSlotTableTest, TypesWithoutAClassCreateNothing) {
  ASSERT_TRUE(table.SetInstrumentType(5, INSTRUMENT_POLYSYNTH));
  for (int type : {INSTRUMENT_SAMPLER, INSTRUMENT_DRUMKIT, INSTRUMENT_PADSYNTH}) {
    CInstrument* probe = CreateInstrument(type);
    bool creatable = probe != nullptr;
    DeleteInstrument(probe, type);
    EXPECT_EQ(table.SetInstrumentType(5, type), creatable) << type;
    EXPECT_EQ(table.GetInstrumentType(5), creatable ? type : INSTRUMENT_NONE) << type;
    EXPECT_EQ(g_Engine.GetInstrument(5), table.GetInstrumentObject(5)) << type;
  }
}

TEST_F(ChannelSlotTableTest, SynthesizerToPadSynthTakesTheTypeFourDefaultsAndBuildsItsTable) {
  ASSERT_TRUE(table.SetInstrumentType(3, INSTRUMENT_POLYSYNTH));
  ASSERT_TRUE(table.SetInstrumentType(3, INSTRUMENT_PADSYNTH));
  auto* pad = dynamic_cast<CPadSynth*>(table.GetInstrumentObject(3));
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(g_Engine.GetInstrument(3), pad);
  EXPECT_EQ(pad->m_Cutoff, 16000);
  EXPECT_FALSE(pad->m_Mono);
  EXPECT_FALSE(pad->m_FilterOn);
  EXPECT_EQ(pad->m_Source[1].load(), nullptr);  // OSC2 "None"
  EXPECT_DOUBLE_EQ(pad->m_AmpEnv[3], 0.5);
  EXPECT_GT(pad->m_Table.m_Length, 0u);  // the pad table was built
  EXPECT_NE(pad->m_Table.m_Data, nullptr);
}

TEST_F(ChannelSlotTableTest, DrumKitWithoutDefaultKitStaysOnTheChannel) {
  CInstrument* probe = CreateInstrument(INSTRUMENT_DRUMKIT);
  if (!probe) GTEST_SKIP() << "the drum machine cannot be created in this build";
  DeleteInstrument(probe, INSTRUMENT_DRUMKIT);
  ASSERT_TRUE(table.SetInstrumentType(9, INSTRUMENT_DRUMKIT));
  EXPECT_EQ(table.GetInstrumentType(9), INSTRUMENT_DRUMKIT);
  EXPECT_NE(g_Engine.GetInstrument(9), nullptr);
  ASSERT_EQ(table.statuses.size(), 1u);
  EXPECT_EQ(table.statuses[0], "Missing Patch: GM.DRUMKIT");
}

TEST_F(ChannelSlotTableTest, EffectSlots) {
  ASSERT_TRUE(table.SetEffect(2, 1, EFFECT_DELAY));
  CEffect* delay = table.GetEffectObject(2, 1);
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(g_Engine.GetStrip(2)->GetEffect(1), delay);
  EXPECT_TRUE(g_Engine.GetStrip(2)->IsEffectEnabled(1));

  // Choosing a type for a filled slot always makes a new object, so the
  // same type again brings back its defaults.
  CWidget time(1, 0, 100.0f);
  delay->HandleEvent(&time);
  ASSERT_EQ(FindParam(delay, 1)->value, 100.0f);
  ASSERT_TRUE(table.SetEffect(2, 1, EFFECT_DELAY));
  EXPECT_EQ(table.GetEffectType(2, 1), EFFECT_DELAY);
  EXPECT_EQ(g_Engine.GetStrip(2)->GetEffect(1), table.GetEffectObject(2, 1));
  EXPECT_EQ(FindParam(table.GetEffectObject(2, 1), 1)->value, 512.0f);

  // Type 9 empties the slot and creates nothing.
  EXPECT_FALSE(table.SetEffect(2, 1, 9));
  EXPECT_EQ(table.GetEffectObject(2, 1), nullptr);
  EXPECT_EQ(table.GetEffectType(2, 1), EFFECT_NONE);
  EXPECT_EQ(g_Engine.GetStrip(2)->GetEffect(1), nullptr);
  EXPECT_FALSE(table.SetEffect(2, 3, EFFECT_DELAY));

  ASSERT_TRUE(table.SetEffect(0, 0, EFFECT_REVERB));
  ASSERT_TRUE(table.SetEffect(15, 2, EFFECT_GAPPER));
  table.RemoveAllEffects();
  for (int channel : {0, 15}) EXPECT_FALSE(g_Engine.GetStrip(channel)->HasEffects());
  EXPECT_EQ(table.GetEffectType(15, 2), EFFECT_NONE);
}

TEST_F(ChannelSlotTableTest, ReleaseAllNotesWithAndWithoutInstruments) {
  table.ReleaseAllNotes();  // nothing to release: nothing happens
  ASSERT_TRUE(table.SetInstrumentType(0, INSTRUMENT_POLYSYNTH));
  ASSERT_TRUE(table.SetInstrumentType(7, INSTRUMENT_POLYSYNTH));
  auto* synth = static_cast<CPolySynth*>(table.GetInstrumentObject(7));
  synth->NoteOn(60, 64);
  table.ReleaseAllNotes();
  {
    CLockGuard lock(g_AudioLock);  // the mixing thread is rendering it
    EXPECT_EQ(synth->Voice(0)->m_AmpEnv.m_State, CEnvelope::RELEASE);  // the sounding note lets go
  }
  table.RemoveAllInstruments();
  for (int channel : {0, 7}) {
    EXPECT_EQ(table.GetInstrumentObject(channel), nullptr);
    EXPECT_EQ(g_Engine.GetInstrument(channel), nullptr);
  }
}

}  // namespace
