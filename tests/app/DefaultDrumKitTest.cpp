// The default kit shipped in patches/: a drum machine channel loads it from
// beside the program, and a General MIDI drum part plays on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/DrumKit.h"
#include "platform/ProgramGlobals.h"

namespace {

class StatusTable : public CChannelSlotTable {
public:
  std::vector<std::string> statuses;

protected:
  void ReportStatus(const char* text) override { statuses.push_back(text); }
};

class DefaultDrumKit : public testing::Test {
protected:
  void SetUp() override {
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    ASSERT_TRUE(g_Engine.Start(44100, true, 16));
  }
  void TearDown() override {
    table.RemoveAllInstruments();
    g_Engine.Stop();
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir);
  }
  StatusTable table;
  char m_SavedDir[kMaxPath];
};

// The repository holds patches/gm.drumkit as the program's folder does.
const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";

}  // namespace

TEST_F(DefaultDrumKit, GeneralMidiDrumNotesAllSound) {
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
  ASSERT_TRUE(table.SetInstrumentType(9, INSTRUMENT_DRUMKIT));
  EXPECT_TRUE(table.statuses.empty());
  auto* kit = static_cast<CDrumKit*>(table.GetInstrumentObject(9));
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) EXPECT_TRUE(kit->m_PadSample[pad].HasData()) << pad;

  // Kick, snares, hats, toms, crash, ride and clap; each alone at a typical
  // velocity sounds clearly and stays below full scale.
  const int notes[] = {35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
  // The mixing thread renders the same kit: hold the lock as it does.
  CLockGuard lock(g_AudioLock);
  for (int note : notes) {
    std::vector<int32_t> block(4096);
    kit->Render(block.data(), 4096);  // let any earlier hit end its first block
    kit->StopAllPads();
    EXPECT_EQ(kit->NoteOn(note, 100), CDrumKit::PadOfNote(note) + 1);
    kit->Render(block.data(), 4096);
    int peak = 0;
    for (int32_t v : block) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 3000) << note;
    EXPECT_LT(peak, 32767) << note;
  }
  // Kick and snare on different pads, hats sharing none of them.
  EXPECT_NE(CDrumKit::PadOfNote(36), CDrumKit::PadOfNote(38));
  EXPECT_NE(CDrumKit::PadOfNote(42), CDrumKit::PadOfNote(36));
  EXPECT_NE(CDrumKit::PadOfNote(46), CDrumKit::PadOfNote(42));
}

TEST_F(DefaultDrumKit, MissingKitIsReportedAndTheKitStaysEmpty) {
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s/no-such-program-folder", testing::TempDir().c_str());
  ASSERT_TRUE(table.SetInstrumentType(9, INSTRUMENT_DRUMKIT));
  ASSERT_EQ(table.statuses.size(), 1u);
  EXPECT_EQ(table.statuses[0], "Missing Patch: GM.DRUMKIT");
  auto* kit = static_cast<CDrumKit*>(table.GetInstrumentObject(9));
  ASSERT_NE(kit, nullptr);
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) EXPECT_FALSE(kit->m_PadSample[pad].HasData());
}

TEST_F(DefaultDrumKit, ReplacingPadsWhileTheyPlayIsRaceFree) {
  // The mixing thread renders the kit on its strip the whole time; every
  // replacement of pad memory must go through the audio lock.
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
  ASSERT_TRUE(table.SetInstrumentType(9, INSTRUMENT_DRUMKIT));
  auto* kit = static_cast<CDrumKit*>(table.GetInstrumentObject(9));
  char kitPath[kMaxPath + 32];
  snprintf(kitPath, sizeof kitPath, "%s/patches/gm.drumkit", g_ProgramDir);
  std::string wav = std::string(QUAVRION_FIXTURES) + "/wav/adpcm_mono.wav";
  for (int round = 0; round < 20; ++round) {
    {
      CLockGuard lock(g_AudioLock);
      for (int note = 36; note < 52; ++note) kit->NoteOn(note, 127);
    }
    kit->m_PadVolume[round % 12] = static_cast<uint8_t>(round);  // a plain setting, no lock
    ASSERT_TRUE(kit->LoadPadSample(round % 12, wav.c_str()));
    kit->ClearPad((round + 5) % 12);
    ASSERT_TRUE(kit->LoadPatchFile(kitPath));
  }
}
