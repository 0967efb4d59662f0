// Songs on the file screen as a musician handles them: save, start anew,
// load back, delete, and import a Standard MIDI File, with what is heard and
// what lands on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/StatusMessage.h"
#include "audio/AudioEngine.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/FileScreenSteps.h"
#include "ui/DropDownMenu.h"
#include "ui/FileDialog.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
constexpr size_t kTwoSeconds = 2 * 44100 * 2;  // stereo samples
constexpr int kSaveButtonY = 140;

// The song as the song file itself writes it with every chunk.
std::vector<char> DirectSave(CStudioHarness& studio, const std::string& path) {
  // Writes the song straight from the studio's globals, without the save dialog, giving the bytes
  // a save from the screen is measured against. The check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  EXPECT_TRUE(studio.OnStudio([&] {
    CSongFile song(midi, &clipboard, g_Transport, g_Engine, g_Studio, &g_Sequencer);
    return song.SaveSong(path.c_str(), 15);
  }));
  return ReadAll(path);
}

int TotalNotes(CStudioHarness& studio) {
  return studio.OnStudio([] {
    int notes = 0;
    for (int t = 0; t < kTrackCount; ++t) notes += midi.NoteCount(t);
    return notes;
  });
}

int Instruments(CStudioHarness& studio) {
  return studio.OnStudio([] {
    int count = 0;
    // Each comparison adds 0 or 1, so the sum is the number of channels that hold an instrument.
    for (int c = 0; c < 16; ++c) count += g_Studio.GetInstrumentObject(c) != nullptr;
    return count;
  });
}

// The name is typed without its extension: "mine" ends up as songs/mine.song. If that file already
// exists, the studio asks "Replace?" and the caller has to answer.
void SaveAs(CStudioHarness& studio, const char* name) {
  ShowScreen(studio, 5);
  ShowFileView(studio, 1);
  studio.Tap(25, kSaveButtonY);
  studio.Type(name);
  studio.Key(VK_RETURN);
}
}  // namespace

TEST(StudioSongFiles, SaveNewAndLoadBringBackTheSameSongAndSound) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  const double before = Loudness(PlayAndCapture(studio, kTwoSeconds));
  ASSERT_GT(before, 50.0) << "the demo plays";
  // The song goes back to its start before it is saved, since the song file is written from
  // g_Transport as well as from the notes.
  studio.OnStudio([] { g_Transport.ReturnToZero(); });

  SaveAs(studio, "mine");
  const std::string mine = studio.Folder() + "/songs/mine.song";
  ASSERT_TRUE(fs::exists(mine));
  EXPECT_EQ(Status(studio), "Song Saved");
  const std::vector<char> saved = ReadAll(mine);
  // The direct copy goes beside the songs folder, not into it. Equal bytes also mean that the
  // screen saved with all option bits set, as DirectSave does with 15.
  EXPECT_EQ(saved, DirectSave(studio, studio.Folder() + "/direct.bin")) << "the song file's own bytes";

  ShowFileView(studio, 0);
  ASSERT_TRUE(SelectInList(studio, "mine.song")) << "the save appears in the song list";

  studio.Tap(208, kButtonRowY);  // New
  AnswerYes(studio);
  // An empty song here is what gives the later checks their meaning: the notes found after Load
  // can only have come from the file.
  EXPECT_EQ(TotalNotes(studio), 0);
  EXPECT_EQ(Instruments(studio), 0);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 1);
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_SongPath); }), studio.Folder() + "/songs/noname.song");

  ShowScreen(studio, 5);
  ShowFileView(studio, 0);
  ASSERT_TRUE(SelectInList(studio, "mine.song"));
  studio.Tap(25, kButtonRowY);  // Load
  EXPECT_EQ(Status(studio), "Song Loaded");
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 1);
  EXPECT_GT(TotalNotes(studio), 0);
  // Saving the loaded song again must give the first save's bytes, so anything that was dropped or
  // changed on the way through the file shows up as a difference.
  EXPECT_EQ(DirectSave(studio, studio.Folder() + "/again.bin"), saved) << "everything came back";
  const double after = Loudness(PlayAndCapture(studio, kTwoSeconds));
  // The sound is compared by loudness within a tenth, not sample by sample.
  EXPECT_NEAR(after, before, before * 0.1) << "it sounds as before";
}

TEST(StudioSongFiles, AFailedSaveSaysSoAndKeepsTheOldFile) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  SaveAs(studio, "mine");
  const std::string mine = studio.Folder() + "/songs/mine.song";
  const std::vector<char> old = ReadAll(mine);
  ASSERT_FALSE(old.empty());

  // The tests run as root, for whom a read-only folder is writable: a disk
  // that fills up halfway through fails the same way.
  studio.OnStudio([&] {
    // The extra note makes the song in memory differ from the file on disk. Without it, a file
    // wrongly replaced by the same song would pass as the old one.
    midi.AddNote(0, 90, 5000, 6000, 30);
    // Writing breaks off at half the old file's size, so part of the new song has already been
    // written when the error comes.
    CAtomicFile::FailWritesAfterForTesting(static_cast<long>(old.size() / 2));
  });
  // The save view is still open from SaveAs, so the button can be tapped at once.
  studio.Tap(25, kSaveButtonY);
  studio.Type("mine");
  studio.Key(VK_RETURN);
  AnswerYes(studio);  // replace mine.song
  // The failure switch is static and would outlast this studio, so it is turned off before the
  // results are checked.
  studio.OnStudio([] { CAtomicFile::FailWritesAfterForTesting(-1); });
  EXPECT_EQ(Status(studio), "Save Error: Disk Full");
  EXPECT_EQ(ReadAll(mine), old);
  // The song keeps its name after the failure, so the next save still aims at the same file.
  EXPECT_EQ(studio.OnStudio([] { return std::string(g_SongPath); }), mine);
}

// A FIFO named like a song: opening it would wait for a writer for ever.
TEST(StudioSongFiles, LoadRefusesAFifoAtOnceAndSaysWhy) {
  StudioHarnessOptions options;
  // The FIFO is made while the folder is being prepared, so that it is there when the song list is
  // filled.
  options.prepare = [](const std::string& folder) { mkfifo((folder + "/songs/pipe.song").c_str(), 0600); };
  CStudioHarness studio(options);
  ShowScreen(studio, 5);
  ShowFileView(studio, 0);
  ASSERT_TRUE(SelectInList(studio, "pipe.song"));
  studio.Tap(25, kButtonRowY);  // Load
  EXPECT_EQ(Status(studio), "Load Error: Not a File");
  studio.Key(VK_SPACE);  // and it answers
  // The key could not have started playback if the studio were still waiting inside the load.
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING);
}

TEST(StudioSongFiles, SavingOverANameAsksReplaceAndNoKeepsTheOldFile) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  SaveAs(studio, "mine");
  const std::string mine = studio.Folder() + "/songs/mine.song";
  const std::vector<char> old = ReadAll(mine);
  ASSERT_FALSE(old.empty());
  // Changes the song, so that a file overwritten in spite of the No would differ from the old
  // bytes.
  studio.OnStudio([] { midi.AddNote(0, 90, 5000, 6000, 30); });
  studio.Tap(25, kSaveButtonY);
  studio.Type("mine");
  studio.Key(VK_RETURN);
  AnswerNo(studio);      // "Replace?": No, the dialog stays open
  // No answers the question but leaves the name dialog open; without Escape the dialog would still
  // be there when the test ends.
  studio.Key(VK_ESCAPE);  // and is cancelled
  EXPECT_EQ(ReadAll(mine), old) << "the old file is byte-identical";
  EXPECT_TRUE(studio.Running());
}

TEST(StudioSongFiles, DeleteAsksFirstAndNothingSelectedDoesNothing) {
  CStudioHarness studio;
  ShowScreen(studio, 5);
  ShowFileView(studio, 0);
  ASSERT_TRUE(SelectInList(studio, "jingle.song"));
  studio.Tap(57, kButtonRowY);  // Delete
  AnswerNo(studio);
  EXPECT_TRUE(fs::exists(studio.Folder() + "/songs/jingle.song"));
  studio.Tap(57, kButtonRowY);
  AnswerYes(studio);
  EXPECT_FALSE(fs::exists(studio.Folder() + "/songs/jingle.song"));
  EXPECT_EQ(Status(studio), "Song Deleted!");
  // The folder began with jingle.song and demo.song, so one entry is left.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.Count(); }), 1);

  // An empty list: Load and Delete ask nothing and change nothing.
  fs::remove(studio.Folder() + "/songs/demo.song");
  // The demo was removed on disk without the studio's knowledge. Leaving the list view and coming
  // back makes the studio read the folder again.
  ShowFileView(studio, 1);
  ShowFileView(studio, 0);
  ASSERT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.Count(); }), 0);
  // Counted before the two taps, so that the checks below can tell frames that came after them
  // from earlier ones.
  const int frames = studio.PresentCount();
  studio.Tap(57, kButtonRowY);
  studio.Tap(25, kButtonRowY);
  EXPECT_TRUE(studio.WaitFrames(2)) << "no popup holds the frames";
  EXPECT_GT(studio.PresentCount(), frames);
  // A successful Load goes to screen 1, so still being on screen 5 shows that nothing was loaded.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 5);
}

TEST(StudioSongFiles, NewStopsPlaybackAndKeepsTheTempo) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  // 90 differs from the 140 a fresh studio shows, so a tempo reset by New would be noticed.
  studio.OnStudio([] { g_Transport.SetTempo(90); });
  studio.Key(VK_SPACE);
  ShowScreen(studio, 5);
  // New is tapped without choosing a view first: this relies on the file screen opening on view 0,
  // the song list.
  studio.Tap(208, kButtonRowY);
  AnswerYes(studio);
  EXPECT_FALSE(studio.OnStudio([] { return static_cast<bool>(g_Transport.m_Running); }));
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Transport.m_Tempo); }), 90);
}

TEST(StudioSongFiles, ImportByChannelGivesChannelTenTheDrumKitAndABrokenFileKeepsTheSong) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  options.prepare = [](const std::string& folder) {
    fs::copy(std::string(QUAVRION_FIXTURES) + "/midi/by_channel.mid", folder + "/groove.mid");
    // A header that promises a track chunk the file does not hold.
    const std::string broken("MThd\0\0\0\6\0\1\0\1\0\x60MTrk\0\0\1\0\0\x90", 24);
    // The string was built with its length, 24, because it contains zero bytes: from the plain
    // literal it would end right after "MThd". The stream then writes all 24.
    std::ofstream(folder + "/broken.mid", std::ios::binary) << broken;
  };
  CStudioHarness studio(options);
  const int demoNotes = TotalNotes(studio);
  ASSERT_GT(demoNotes, 0);

  studio.OnStudio([&] { SetFileDialogFolder(studio.Folder().c_str()); });
  // Goes through the whole import as a user would: menu, mode, file name, Return. The row picks
  // the mode, counted from 0.
  auto import = [&](const char* file, int row) {
    ShowScreen(studio, 5);
    ShowFileView(studio, 0);
    studio.Tap(176, kButtonRowY);  // Import: the mode menu
    // The menu's position is asked for, not assumed. Rows are 16 pixels high and + 8 hits the
    // middle: row 0 is tapped at top + 8, row 1 at top + 24.
    int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
    studio.Tap(80, top + row * 16 + 8);
    studio.Type(file);  // the dialog opens on the program's folder
    studio.Key(VK_RETURN);
  };
  import("broken.mid", 0);
  // The broken file goes first, while the demo is still the open song and its note count can be
  // compared.
  EXPECT_EQ(Status(studio), "Import Error");
  EXPECT_EQ(TotalNotes(studio), demoNotes) << "the open song is untouched";

  import("groove.mid", 0);  // "Import MIDI by Channel"
  EXPECT_EQ(Status(studio), "Import Complete");
  // Channels count from 0 in the code, so index 9 is MIDI channel 10.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(9); }), 3) << "channel 10: the drum kit";
  EXPECT_GT(studio.OnStudio([] { return midi.NoteCount(9); }), 0);
  EXPECT_GT(Loudness(PlayAndCapture(studio, kTwoSeconds)), 20.0) << "the import plays";
}
