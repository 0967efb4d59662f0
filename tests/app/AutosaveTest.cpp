// The backup of an unsaved song through a studio that is killed: a child
// process runs the studio, makes an edit and is ended by SIGKILL after the
// autosave or by SIGTERM before it; the next start in the same folder offers
// the backup and restores the edit, or keeps it aside when declined.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "support/StudioHarness.h"
#include "ui/MessagePopup.h"

namespace {
namespace fs = std::filesystem;

// Runs in the child: the studio, one edit, the folder's name to the parent
// once the backup is due (or at once), then waits to be killed.
[[noreturn]] void RunChild(int pipe, uint32_t intervalMs, bool waitForBackup) {
  alarm(30);  // never outlives a parent that went away
  {
    CStudioHarness::Options options;
    options.autosaveIntervalMs = intervalMs;
    auto* studio = new CStudioHarness(options);  // never destroyed: the process is killed
    studio->OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(3, 64, 0, 100, 0); });
    if (waitForBackup)
      CStudioHarness::WaitUntil([&] { return fs::exists(studio->Folder() + "/autosave.song"); }, 10000);
    const std::string folder = studio->Folder() + "\n";
    if (write(pipe, folder.data(), folder.size()) < 0) _exit(2);
  }
  for (;;) pause();
}

// Starts the child and returns its folder once it has written it ("" after 15 s).
std::string StartChild(pid_t* child, uint32_t intervalMs, bool waitForBackup) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  *child = fork();
  if (*child == 0) {
    close(fds[0]);
    RunChild(fds[1], intervalMs, waitForBackup);
  }
  close(fds[1]);
  std::string folder;
  pollfd wait{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') folder += c;
  close(fds[0]);
  return c == '\n' ? folder : "";
}

void TapPopupButton(CStudioHarness& studio, const char* title, const char* menu, int index) {
  CMessagePopup layout;
  ASSERT_TRUE(layout.Layout(240, 320, title, menu));
  const PushButton& button = layout.Buttons().Button(index);
  studio.Tap((button.m_Left + button.m_Right) / 2, (button.m_Top + button.m_Bottom) / 2);
}
}  // namespace

TEST(Autosave, AKilledStudioLeavesABackupThatTheNextStartOffers) {
  const struct {
    int signal;
    uint32_t intervalMs;  // the backup comes from the timer (SIGKILL) or from the signal (SIGTERM)
    bool restore;
  } cases[] = {{SIGKILL, 200, true}, {SIGTERM, 600000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal == SIGKILL ? "SIGKILL after the autosave" : "SIGTERM");
    pid_t child = -1;
    const std::string folder = StartChild(&child, c.intervalMs, c.signal == SIGKILL);
    ASSERT_FALSE(folder.empty()) << "the child studio did not start";
    kill(child, c.signal);
    if (c.signal == SIGTERM) {
      // The studio writes the backup and ends by itself; its process waits on.
      CStudioHarness::WaitUntil([&] { return fs::exists(folder + "/autosave.name") &&
                                             fs::exists(folder + "/autosave.song"); }, 10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(folder + "/autosave.song"));

    CStudioHarness::Options options;
    options.prepare = [&](const std::string& mine) {
      for (const char* name : {"/autosave.song", "/autosave.name"}) fs::copy_file(folder + name, mine + name);
    };
    {
      CStudioHarness studio(options);
      TapPopupButton(studio, "Restore Unsaved Song?", "01Yes,02No", c.restore ? 0 : 1);
      const int notes = studio.OnStudio([] { return midi.NoteCount(3); });
      if (c.restore) {
        EXPECT_EQ(notes, 1) << "the edit is back";
        EXPECT_EQ(studio.OnStudio([] { return std::string(g_SongPath); }), folder + "/songs/noname.song");
        studio.OnStudio([] { g_Studio.DrawFrame(); });
        EXPECT_EQ(studio.Window().Title().substr(0, 1), "*");
      } else {
        EXPECT_EQ(notes, 0);
        EXPECT_TRUE(fs::exists(studio.Folder() + "/autosave-previous.song"));
        EXPECT_FALSE(fs::exists(studio.Folder() + "/autosave.song"));
      }
      const std::string mine = studio.Folder();
      studio.Close();
      EXPECT_FALSE(fs::exists(mine + "/autosave.song")) << "a clean exit removes the backup";
    }
    fs::remove_all(folder);
  }
}

// Leaving with changes not saved asks about them: Cancel stays, Discard
// leaves without saving (and without a backup).
TEST(Autosave, ExitWithUnsavedChangesAsksSaveDiscardOrCancel) {
  CStudioHarness studio;
  studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(0, 60, 0, 100, 0); });
  const char* const kChoices = "01Save,02Discard,03Cancel";
  studio.Key(VK_ESCAPE);
  TapPopupButton(studio, "Song Not Saved", kChoices, 2);
  EXPECT_TRUE(studio.Running());
  EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 1);
  studio.Key(VK_ESCAPE);
  TapPopupButton(studio, "Song Not Saved", kChoices, 1);
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return !studio.Running(); }, 5000)) << "Discard leaves";
  EXPECT_FALSE(fs::exists(studio.Folder() + "/songs/noname.song"));
  EXPECT_FALSE(fs::exists(studio.Folder() + "/autosave.song"));
}
