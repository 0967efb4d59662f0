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
#include "instruments/RealFft.h"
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

// Power-weighted mean frequency (Hz) of the first 4096 samples at 44100 Hz.
double SpectralCentroid(const std::vector<int32_t>& block) {
  constexpr int kSize = 4096;
  std::vector<double> data(block.begin(), block.begin() + kSize);
  CRealFft fft(kSize);
  fft.Forward(data.data());
  double weighted = 0.0, total = 0.0;
  for (int k = 1; k < kSize / 2; ++k) {
    const double power = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
    weighted += power * k * 44100.0 / kSize;
    total += power;
  }
  return total > 0.0 ? weighted / total : 0.0;
}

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

TEST_F(DefaultDrumKit, EachGeneralMidiDrumHasTheColourOfItsKind) {
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
  ASSERT_TRUE(table.SetInstrumentType(9, INSTRUMENT_DRUMKIT));
  auto* kit = static_cast<CDrumKit*>(table.GetInstrumentObject(9));
  // Where the power of the first 93 ms lies: kicks and toms low, snares and
  // the clap in the middle, hats and cymbals high.
  struct Case {
    int note;
    double lowHz, highHz;
  };
  const Case cases[] = {
      {35, 40, 150},     {36, 40, 150},     {41, 80, 400},     {43, 80, 400},    {45, 80, 400},
      {38, 2000, 10000}, {40, 2000, 10000}, {39, 2000, 10000}, {42, 10000, 20000},
      {44, 10000, 20000}, {46, 10000, 20000}, {49, 10000, 20000},
  };
  std::vector<double> centroid(128, 0.0);
  CLockGuard lock(g_AudioLock);  // the mixing thread renders the same kit
  for (const Case& c : cases) {
    kit->StopAllPads();
    kit->NoteOn(c.note, 100);
    std::vector<int32_t> block(4096);
    kit->Render(block.data(), 4096);
    centroid[c.note] = SpectralCentroid(block);
    EXPECT_GT(centroid[c.note], c.lowHz) << c.note;
    EXPECT_LT(centroid[c.note], c.highHz) << c.note;
  }
  // The floor toms and the low tom rise in that order.
  EXPECT_LT(centroid[41], centroid[43]);
  EXPECT_LT(centroid[43], centroid[45]);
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
