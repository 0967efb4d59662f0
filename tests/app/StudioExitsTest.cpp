// Every way out of a studio with unsaved changes, and every command that
// replaces the song: each asks "Song Not Saved" or keeps the song in the
// backup, which the next start offers. Signals are raised in this process,
// where the studio runs on the harness's thread and serves them itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/OpenRequests.h"
#include "platform/ProgramGlobals.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"
#include "ui/ProgressPopup.h"

namespace {
namespace fs = std::filesystem;
using namespace file_screen;

const char* const kNotSaved = "01Save,02Discard,03Cancel";
constexpr int kSave = 0, kDiscard = 1, kCancel = 2;
constexpr int kEditedTrack = 3;

void Edit(CStudioHarness& studio) {
  studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(kEditedTrack, 64, 0, 100, 0); });
}
int EditedNotes(CStudioHarness& studio) { return studio.OnStudio([] { return midi.NoteCount(kEditedTrack); }); }

// An end the studio serves by itself: it has gone within a few seconds.
bool Ends(CStudioHarness& studio) {
  return CStudioHarness::WaitUntil([&] { return !studio.Running(); }, 5000);
}

// What a studio that ended left in its folder, kept past the harness.
std::string KeepFolder(CStudioHarness& studio) {
  char pattern[] = "/tmp/quavrion-exits-XXXXXX";
  const std::string kept = mkdtemp(pattern) ? pattern : "";
  fs::copy(studio.Folder(), kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return kept;
}

StudioHarnessOptions StartIn(const std::string& kept) {
  StudioHarnessOptions options;
  options.prepare = [kept](const std::string& mine) {
    fs::copy(kept, mine, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  return options;
}

// The next start in that folder offers the backup, and Yes brings the edit back.
void ExpectEditOffered(const std::string& kept) {
  {
    CStudioHarness next(StartIn(kept));
    next.TapPopupButton("Restore Unsaved Song?", "01Yes,02No", 0);
    EXPECT_EQ(EditedNotes(next), 1) << "the edit is offered and restored";
  }
  fs::remove_all(kept);
}

// Ctrl+C, and the wait until its question is drawn: the screen behind dims.
void InterruptAndWaitForQuestion(CStudioHarness& studio) {
  constexpr int kBand = 40;  // rows above the question
  const std::vector<uint16_t> before = studio.Frame();
  raise(SIGINT);
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] {
    return CStudioHarness::ChangedPixels(before, studio.Frame(), 0, 0, kScreenWidth, kBand) > kScreenWidth * kBand / 2;
  })) << "no question";
  studio.Settle();
}

// Opens the save dialog's kind of view from the file screen's save view.
void TapSaveView(CStudioHarness& studio, int y) {
  ShowScreen(studio, 5);
  ShowFileView(studio, 1);
  studio.Tap(25, y);
}

// An export that lasts: the progress popup is up, the test's thread free.
void StartLongExport(CStudioHarness& studio) {
  studio.OnStudio([] { g_Studio.m_SongEditor.SetSongFinishBars(999); });
  TapSaveView(studio, 210);  // "Export WAV": the name dialog
  studio.Window().InjectKey(VK_RETURN, true);
  studio.Window().InjectKey(VK_RETURN, false);
  CProgressPopup layout(g_Studio.m_Surface);
  layout.Layout(kScreenWidth, kScreenHeight);
  const int x = layout.BarLeft() + 1, y = layout.BarTop() + 1;
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] {
    const uint16_t pixel = studio.Pixel(x, y);
    return pixel == MakeColour(0, 0, 64) || pixel == MakeColour(0, 255, 255);
  })) << "the export's progress is shown";
}
}  // namespace

// SIGTERM and SIGHUP end the studio whatever is open, and the edit is in the
// backup that the next start offers.
TEST(StudioExits, TerminationInEveryStateKeepsTheEditForTheNextStart) {
  const struct {
    const char* state;
    std::function<void(CStudioHarness&)> open;
  } states[] = {
      {"the main screen", [](CStudioHarness&) {}},
      {"the exit prompt", [](CStudioHarness& s) { s.Key(VK_ESCAPE); }},
      {"the options menu", [](CStudioHarness& s) { s.Key(VK_F1); }},
      {"the edit menu", [](CStudioHarness& s) { s.Key(VK_F2); }},
      {"the save dialog", [](CStudioHarness& s) { TapSaveView(s, 140); }},
      {"the Export Stems dialog", [](CStudioHarness& s) { TapSaveView(s, 230); }},
      {"the export's progress", StartLongExport},
  };
  for (int signal : {SIGTERM, SIGHUP}) {
    for (const auto& state : states) {
      SCOPED_TRACE(std::string(signal == SIGTERM ? "SIGTERM in " : "SIGHUP in ") + state.state);
      std::string kept;
      {
        CStudioHarness studio;
        Edit(studio);
        state.open(studio);
        raise(signal);
        ASSERT_TRUE(Ends(studio)) << "the studio did not end";
        kept = KeepFolder(studio);
      }
      ExpectEditOffered(kept);
    }
  }
}

// "Restore Unsaved Song?" answered by nobody: the studio ends and the backup
// stays for the next start, by a signal or by the window's close request.
TEST(StudioExits, AnUnansweredRestoreQuestionKeepsTheBackup) {
  std::string kept;
  {
    CStudioHarness studio;
    Edit(studio);
    raise(SIGTERM);
    ASSERT_TRUE(Ends(studio));
    kept = KeepFolder(studio);
  }
  for (const char* end : {"SIGHUP", "close request"}) {
    SCOPED_TRACE(end);
    CStudioHarness studio(StartIn(kept));  // the question is up
    if (end[0] == 'S') raise(SIGHUP);
    else studio.Window().InjectClose();
    ASSERT_TRUE(Ends(studio));
    fs::remove_all(kept);
    kept = KeepFolder(studio);
  }
  ExpectEditOffered(kept);
}

// Ctrl+C in the terminal asks as the user's own exit does; a second one at
// the question, or one in a studio nobody can answer, keeps the backup.
TEST(StudioExits, InterruptAsksOnceAndASecondOneKeepsTheBackup) {
  StudioHarnessOptions terminal;
  terminal.interruptAsks = true;
  {
    CStudioHarness studio(terminal);
    Edit(studio);
    studio.Refresh();
    InterruptAndWaitForQuestion(studio);
    studio.TapPopupButton("Song Not Saved", kNotSaved, kCancel);
    EXPECT_TRUE(studio.Running()) << "Cancel stays";
    EXPECT_EQ(EditedNotes(studio), 1);
    studio.Refresh();
    InterruptAndWaitForQuestion(studio);
    studio.TapPopupButton("Song Not Saved", kNotSaved, kDiscard);
    EXPECT_TRUE(Ends(studio)) << "Discard leaves";
  }
  for (bool asks : {true, false}) {
    SCOPED_TRACE(asks ? "twice" : "without a terminal");
    StudioHarnessOptions options;
    options.interruptAsks = asks;
    std::string kept;
    {
      CStudioHarness studio(options);
      Edit(studio);
      studio.Refresh();
      if (asks) {
        InterruptAndWaitForQuestion(studio);  // "Song Not Saved" is up
        EXPECT_TRUE(studio.Running());
      }
      raise(SIGINT);
      ASSERT_TRUE(Ends(studio));
      kept = KeepFolder(studio);
    }
    ExpectEditOffered(kept);
  }
}

// The window's close button asks too, also over an open menu: Cancel
// stays, Save saves and leaves.
TEST(StudioExits, TheCloseRequestAsksAboutUnsavedChanges) {
  CStudioHarness studio;
  Edit(studio);
  studio.Key(VK_F2);  // the edit menu is open
  studio.Window().InjectClose();
  studio.Settle();
  studio.Settle();
  studio.TapPopupButton("Song Not Saved", kNotSaved, kCancel);
  EXPECT_TRUE(studio.Running());
  EXPECT_EQ(EditedNotes(studio), 1);

  studio.Window().InjectClose();
  studio.Settle();
  studio.TapPopupButton("Song Not Saved", kNotSaved, kSave);  // the save dialog, on noname.song
  studio.Key(VK_RETURN);
  EXPECT_TRUE(Ends(studio)) << "saved, the studio leaves";
  EXPECT_TRUE(fs::exists(studio.Folder() + "/songs/noname.song"));
}

// LOAD, Import, New and a file from outside (dropped on the window, handed
// over by a second start) replace the song: with changes not saved they ask
// first; Cancel keeps the edit, Discard goes on.
TEST(StudioExits, CommandsThatReplaceTheSongAskFirst) {
  auto tapFileButton = [](int x) {
    return [x](CStudioHarness& s) {
      ShowScreen(s, 5);
      ShowFileView(s, 0);
      ASSERT_TRUE(SelectInList(s, "demo.song"));
      s.Tap(x, kButtonRowY);
    };
  };
  auto demo = [](CStudioHarness& s) { return s.Folder() + "/songs/demo.song"; };
  auto opensDemo = [](CStudioHarness& s) {
    return s.OnStudio([] { return fs::path(g_SongPath).filename() == "demo.song"; });
  };
  const struct {
    const char* command;
    std::function<void(CStudioHarness&)> start;
    std::function<bool(CStudioHarness&)> wentOn;
  } commands[] = {
      {"LOAD", tapFileButton(25), opensDemo},
      {"Import", tapFileButton(176),
       [](CStudioHarness& s) {
         const bool menu = s.OnStudio([] { return g_DropDownMenu.Top() > 0; });
         s.Key(VK_ESCAPE);  // the mode menu closes
         return menu;
       }},
      {"New", tapFileButton(208), [](CStudioHarness& s) { return EditedNotes(s) == 0; }},
      {"a dropped file",
       [&](CStudioHarness& s) {
         s.Window().InjectDrop(demo(s).c_str());
         s.Settle();
       },
       opensDemo},
      {"a file handed over",
       [&](CStudioHarness& s) {
         PostOpenRequest(s.Window().OwnerThread(), demo(s), OpenSource::Handover);
         s.Settle();
       },
       opensDemo},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.command);
    CStudioHarness studio;
    Edit(studio);
    command.start(studio);
    studio.TapPopupButton("Song Not Saved", kNotSaved, kCancel);
    EXPECT_EQ(EditedNotes(studio), 1) << "Cancel keeps the edit";
    EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_History.Unsaved(); }));
    command.start(studio);
    studio.TapPopupButton("Song Not Saved", kNotSaved, kDiscard);
    EXPECT_TRUE(command.wentOn(studio)) << "Discard goes on";
  }
}

// The loaded song asked about is the open one: LOAD of the same song again
// with an edit asks too.
TEST(StudioExits, LoadingTheOpenSongAgainAsksFirst) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  Edit(studio);
  const int edited = EditedNotes(studio);
  ShowScreen(studio, 5);
  ShowFileView(studio, 0);
  ASSERT_TRUE(SelectInList(studio, "demo.song"));
  studio.Tap(25, kButtonRowY);
  studio.TapPopupButton("Song Not Saved", kNotSaved, kCancel);
  EXPECT_EQ(EditedNotes(studio), edited);
}
