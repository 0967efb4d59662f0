// Patches on the instrument screen's patch view: save the channel's
// instrument, load a patch back into it, delete one, and the default drum
// kit that stays whatever the user asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "instruments/Instrument.h"
#include "support/FileScreenSteps.h"
#include "ui/FileDialog.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
// Horizontal tap positions of the patch view's buttons, used together with kButtonRowY.
constexpr int kLoadX = 25, kSaveX = 57, kDeleteX = 215;
constexpr size_t kHalfSecond = 44100;  // stereo samples

// The body the channel's instrument writes now.
std::vector<char> Body(CStudioHarness& studio, int channel) {
  // Saves into memory instead of a file, so two states of an instrument can be compared byte for
  // byte. The 1 MiB buffer bounds the body's size. ftell also counts bytes the stream still holds,
  // and fclose writes those out after the resize; shrinking a vector keeps its storage in place,
  // so the pointer given to fmemopen stays valid until then.
  return studio.OnStudio([&] {
    std::vector<char> bytes(1 << 20);
    FILE* file = fmemopen(bytes.data(), bytes.size(), "wb");
    g_Studio.GetInstrumentObject(channel)->Save(file);
    bytes.resize(static_cast<size_t>(ftell(file)));
    fclose(file);
    return bytes;
  });
}

// How loud the preview note is over its first stretch, measured from its
// onset: the output queue ahead of the note varies with the machine's load.
double Preview(CStudioHarness& studio) {
  // Taken before the key goes down, so that the note's beginning cannot be missed. The key is held
  // until 132300 samples are in, which keeps the release out of the measurement.
  const size_t from = studio.Audio().Count();
  studio.KeyDown(VK_F4);
  std::vector<int16_t> played = studio.Audio().Range(from, 3 * kHalfSecond);
  studio.KeyUp(VK_F4);
  // The onset is the first sample of magnitude 64 or more. If nothing reaches that, onset ends at
  // played.size() and Loudness gets an empty vector.
  size_t onset = 0;
  while (onset < played.size() && std::abs(played[onset]) < 64) ++onset;
  // Measures at most 22050 samples, a quarter of a second in stereo. A late onset shortens the
  // stretch: from 120000 it stops at 132300, not 142050.
  const size_t end = std::min(played.size(), onset + kHalfSecond / 2);
  return Loudness(std::vector<int16_t>(played.begin() + static_cast<long>(onset), played.begin() + static_cast<long>(end)));
}

// Only plants a five-byte broken.poly among the patches; each test puts the synthesizer on channel
// 0 itself with SetInstrumentType.
CStudioHarness::Options WithSynthOnChannelOne() {
  CStudioHarness::Options options;
  options.prepare = [](const std::string& folder) {
    std::ofstream(folder + "/patches/broken.poly", std::ios::binary) << "short";
  };
  return options;
}
}  // namespace

TEST(StudioPatches, ASavedSynthPatchLoadsBackAfterTheSynthChanged) {
  CStudioHarness studio(WithSynthOnChannelOne());
  ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(0, 1); }));
  studio.OnStudio([&] { SetFileDialogFolder(studio.Folder().c_str()); });
  ShowScreen(studio, 3);
  ShowInstrumentView(studio, 1);
  ASSERT_TRUE(SelectInList(studio, "bass.poly")) << "the synthesizer's patches";
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.Pattern(); }), "*.poly");
  studio.Tap(kLoadX, kButtonRowY);
  EXPECT_EQ(Status(studio), "Patch Loaded");
  // The reference for the saved file, for the reloaded patch and for the refused load further
  // down.
  const std::vector<char> bass = Body(studio, 0);
  const double bassPreview = Preview(studio);
  // Without this floor, two silent previews would pass the comparison below.
  ASSERT_GT(bassPreview, 20.0);

  studio.Tap(kSaveX, kButtonRowY);  // opens in the patches folder with noname.poly
  studio.Type("mine");
  studio.Key(VK_RETURN);
  EXPECT_EQ(Status(studio), "Patch Saved");
  const std::string mine = studio.Folder() + "/patches/mine.poly";
  ASSERT_TRUE(fs::exists(mine));
  // The patch file holds exactly the bytes Save writes, with nothing before or after them.
  EXPECT_EQ(ReadAll(mine), bass);

  ASSERT_TRUE(SelectInList(studio, "organ.poly"));
  studio.Tap(kLoadX, kButtonRowY);
  // Must differ here, or loading mine.poly afterwards would prove nothing.
  ASSERT_NE(Body(studio, 0), bass) << "the synth changed";

  ASSERT_TRUE(SelectInList(studio, "mine.poly")) << "the saved patch is listed";
  studio.Tap(kLoadX, kButtonRowY);
  EXPECT_EQ(Body(studio, 0), bass);
  // The tolerance is relative: a loudness of 1000 accepts 850 to 1150.
  EXPECT_NEAR(Preview(studio), bassPreview, bassPreview * 0.15) << "the preview sounds as before";

  // A body the synthesizer refuses leaves it as it was.
  ASSERT_TRUE(SelectInList(studio, "broken.poly"));
  studio.Tap(kLoadX, kButtonRowY);
  EXPECT_EQ(Status(studio), "Load Error");
  EXPECT_EQ(Body(studio, 0), bass);

  ASSERT_TRUE(SelectInList(studio, "mine.poly"));
  studio.Tap(kDeleteX, kButtonRowY);
  AnswerYes(studio);
  EXPECT_EQ(Status(studio), "Patch Deleted!");
  EXPECT_FALSE(fs::exists(mine));
}

// Of the patch view's buttons only Load changes the song: a Delete answered
// No and a Save leave it as saved.
TEST(StudioPatches, OnlyLoadingAPatchMarksTheSongChanged) {
  CStudioHarness studio(WithSynthOnChannelOne());
  ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(0, 1); }));
  studio.OnStudio([&] {
    SetFileDialogFolder(studio.Folder().c_str());
    // Marked after the synthesizer is set, so that the setup itself does not count as an unsaved
    // change.
    g_Studio.m_History.MarkSaved();
  });
  auto unsaved = [&] { return studio.OnStudio([] { return g_Studio.m_History.Unsaved(); }); };
  ShowScreen(studio, 3);
  ShowInstrumentView(studio, 1);
  ASSERT_TRUE(SelectInList(studio, "bass.poly"));
  studio.Tap(kDeleteX, kButtonRowY);
  AnswerNo(studio);
  EXPECT_FALSE(unsaved()) << "Delete Patch, No";
  studio.Tap(kSaveX, kButtonRowY);
  studio.Type("mine");
  studio.Key(VK_RETURN);
  EXPECT_EQ(Status(studio), "Patch Saved");
  EXPECT_FALSE(unsaved()) << "Save Patch";
  // Load comes last because it sets the flag that the two checks before it need clear.
  studio.Tap(kLoadX, kButtonRowY);
  EXPECT_EQ(Status(studio), "Patch Loaded");
  EXPECT_TRUE(unsaved()) << "Load Patch";
}

TEST(StudioPatches, TheDefaultDrumKitCannotBeDeletedWhateverItsCase) {
  CStudioHarness::Options options;
  options.prepare = [](const std::string& folder) {
    // Needs a case-sensitive file system, where the two spellings are two separate files.
    fs::copy_file(folder + "/patches/gm.drumkit", folder + "/patches/GM.Drumkit");
  };
  CStudioHarness studio(options);
  ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(0, 3); }));
  ShowScreen(studio, 3);
  ShowInstrumentView(studio, 1);
  // The two spellings of the kit; the .poly patches in the same folder are left out.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.Count(); }), 2) << "the drum kits only";
  for (const char* name : {"gm.drumkit", "GM.Drumkit"}) {
    ASSERT_TRUE(SelectInList(studio, name));
    studio.Tap(kDeleteX, kButtonRowY);
    // Answered Yes, so the file's survival is not due to the user backing out.
    AnswerYes(studio);
    EXPECT_EQ(Status(studio), "Access Denied") << name;
    EXPECT_TRUE(fs::exists(studio.Folder() + "/patches/" + name));
  }
}

TEST(StudioPatches, AChannelWithoutInstrumentShowsNoPatchList) {
  CStudioHarness studio;
  ShowScreen(studio, 3);
  ShowInstrumentView(studio, 1);
  EXPECT_EQ(studio.OnStudio([] { return GetPageList()->Count(); }), 0);
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_EQ(CStudioHarness::CountColour(frame, 10, 28, 220, 200, 84, 64, 64), 0) << "no list well";
  // Taps where Delete sits for a channel that has an instrument; no patch may vanish.
  studio.Tap(kDeleteX, kButtonRowY);
  EXPECT_TRUE(fs::exists(studio.Folder() + "/patches/bass.poly"));
}
