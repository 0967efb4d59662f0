// The studio's own dialogs reached from its menus and instruments: track
// name, song finish, and the WAV chooser behind the drum machine's "Set".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "instruments/DrumKit.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"
#include "support/WavBuilder.h"
#include "ui/DropDownMenu.h"
#include "ui/Widget.h"

namespace {
// Rows are 16 pixels high, so a tap at top + row * 16 + 8 lands mid-row: row 9 is hit 152 pixels
// below the menu's top, row 10 at 168.
constexpr int kRow = 16;
// Picks an edit-menu item by its row on the track screen: 9 Track Name, 10 Song Finish.
void PickEditItem(CStudioHarness& studio, int row) {
  // The menu has to be open before its top is read, as the tap is worked out from that.
  studio.Key(VK_F2);
  int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(60, top + row * kRow + kRow / 2);
}
constexpr int kTrackNameRow = 9, kSongFinishRow = 10;
}  // namespace

TEST(StudioDialogs, TrackNameNamesTheCurrentTrackAndKeepsSixtyThreeCharacters) {
  CStudioHarness studio;
  studio.Key(VK_DOWN);
  studio.Key(VK_DOWN);  // track 3
  PickEditItem(studio, kTrackNameRow);
  studio.Type("Bass");
  studio.Key(VK_RETURN);
  // The track index counts from 0, so two Downs from the first track give 2. A null name becomes
  // "" here, as a std::string must not be built from null.
  EXPECT_EQ(studio.OnStudio([] { return std::string(midi.TrackName(2) ? midi.TrackName(2) : ""); }), "Bass");

  PickEditItem(studio, kTrackNameRow);
  // The result is x's alone, so typing replaces the offered "Bass" instead of adding to it.
  studio.Type(std::string(70, 'x').c_str());
  studio.Key(VK_RETURN);
  EXPECT_EQ(studio.OnStudio([] { return std::string(midi.TrackName(2)); }), std::string(63, 'x'));

  PickEditItem(studio, kTrackNameRow);
  studio.Type("Lead");
  studio.Key(VK_ESCAPE);
  EXPECT_EQ(studio.OnStudio([] { return std::string(midi.TrackName(2)); }), std::string(63, 'x')) << "Esc keeps it";
}

TEST(StudioDialogs, SongFinishSetsTheEndInBarsAndRefusesOutOfRangeValues) {
  CStudioHarness studio;
  const int bar = studio.OnStudio([] { return g_Transport.BarTicks(); });
  auto songEnd = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_SongEnd); }); };
  const int before = songEnd();
  PickEditItem(studio, kSongFinishRow);
  for (const char* refused : {"0", "1000"}) {
    studio.Type(refused);
    studio.Key(VK_RETURN);
    EXPECT_EQ(songEnd(), before) << refused << " is refused and the dialog stays";
    // A refused value stays in the field. Four Backspaces clear the longer one, "1000", so the
    // next number isn't typed onto its end.
    for (int i = 0; i < 4; ++i) studio.Key(VK_BACK);
  }
  // Still the same dialog, now with a valid number: the end is (5 - 1) * bar, the start of bar 5.
  studio.Type("5");
  studio.Key(VK_RETURN);
  EXPECT_EQ(songEnd(), 4 * bar) << "the end marker at bar 4";
  // Offered again, the dialog shows 5 (four bars, plus one) and OK keeps it.
  PickEditItem(studio, kSongFinishRow);
  studio.Key(VK_RETURN);
  EXPECT_EQ(songEnd(), 4 * bar);
}

TEST(StudioDialogs, TheDrumMachinesSetBrowsesToAWavAndThePadTakesIt) {
  StudioHarnessOptions options;
  options.prepare = [](const std::string& folder) {
    // The open dialog starts in the songs folder.
    std::filesystem::create_directories(folder + "/songs/samples");
    std::vector<int16_t> samples(4410);
    // A sawtooth from -10000 to 9900, within 16 bits. Its 4410 samples are the length looked for
    // on the pad at the end.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 200) * 100 - 10000);
    std::vector<uint8_t> bytes = WavBuilder().Pcm(1, 44100, 16).Data16(samples).Bytes();
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the studio reads it.
    std::ofstream(folder + "/songs/samples/kick.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  CStudioHarness studio(options);
  ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(0, 3); }));
  // Posted, because OnStudio waits for its result, while this handler opens the chooser that the
  // keys below must answer.
  studio.Post([] {
    CWidget set(30, 0, 1.0f);  // pad 1's "Set"
    g_Studio.GetInstrumentObject(0)->HandleEvent(&set);
  });
  studio.Settle();
  // The first Return enters the folder and leaves the chooser open; the second name is looked up
  // inside it.
  studio.Type("samples");
  studio.Key(VK_RETURN);
  studio.Type("kick.wav");
  studio.Key(VK_RETURN);
  EXPECT_EQ(studio.OnStudio([] {
    auto* kit = static_cast<CDrumKit*>(g_Studio.GetInstrumentObject(0));
    return static_cast<int>(kit->m_PadSample[0].m_Length);
  }),
            4410);
}
