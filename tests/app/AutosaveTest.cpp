// The backup of an unsaved song through a studio that is killed: a child
// process runs the studio, makes an edit and is ended by SIGKILL after the
// autosave or by SIGTERM before it; the next start in the same folder offers
// the backup and restores the edit, or keeps it aside when declined. Then
// what the backup must never do: lose the good one to a failed write, take
// a song's name, show a private song to others, or drop earlier backups.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/StatusMessage.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "ui/MessagePopup.h"

namespace {
namespace fs = std::filesystem;
const std::string kBackup = "/backup/current.backup";
const std::string kBackupName = "/backup/current.name";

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
      CStudioHarness::WaitUntil([&] { return fs::exists(studio->Folder() + kBackup); }, 10000);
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
      CStudioHarness::WaitUntil([&] { return fs::exists(folder + kBackupName) &&
                                             fs::exists(folder + kBackup); }, 10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(folder + kBackup));

    CStudioHarness::Options options;
    options.prepare = [&](const std::string& mine) { fs::copy(folder + "/backup", mine + "/backup"); };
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
        EXPECT_TRUE(fs::exists(studio.Folder() + "/backup/earlier-1.backup"));
        EXPECT_FALSE(fs::exists(studio.Folder() + kBackup));
      }
      const std::string mine = studio.Folder();
      studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
      studio.Close();
      EXPECT_FALSE(fs::exists(mine + kBackup)) << "a clean exit removes the backup";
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
  EXPECT_FALSE(fs::exists(studio.Folder() + kBackup));
}

namespace {
using file_screen::ReadAll;

// Copies the files of one folder into another with their times (a backup's
// time is what it is offered by).
void CopyBackups(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string target = to + "/" + entry.path().filename().string();
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    fs::last_write_time(target, fs::last_write_time(entry.path()));
  }
}

int NotesOnTrack3(CStudioHarness& studio) { return studio.OnStudio([] { return midi.NoteCount(3); }); }

// A studio in its own folder, started with a copy of `backups` as its backup
// folder, that answers "Restore Unsaved Song?" (0 Yes, 1 No).
void StartAndAnswer(CStudioHarness::Options options, const std::string& backups, int answer,
                    const std::function<void(CStudioHarness&)>& check) {
  auto prepare = options.prepare;
  options.prepare = [&](const std::string& mine) {
    CopyBackups(backups, mine + "/backup");
    if (prepare) prepare(mine);
  };
  CStudioHarness studio(options);
  TapPopupButton(studio, "Restore Unsaved Song?", "01Yes,02No", answer);
  check(studio);
}

// A folder outside every studio's that outlives them.
std::string KeptFolder(const char* name) {
  const std::string folder = fs::temp_directory_path().string() + "/quavrion-" + name + "-" + std::to_string(getpid());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}
}  // namespace

// A good backup, then the disk fills: neither the minute's backup nor the
// one at SIGHUP may take the good one with it, both say why, and the next
// start offers the good one.
TEST(Autosave, AFailedBackupKeepsTheGoodOneAndSaysWhy) {
  const std::string kept = KeptFolder("full-disk");
  {
    CStudioHarness::Options options;
    options.autosaveIntervalMs = 50;
    CStudioHarness studio(options);
    studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(3, 64, 0, 100, 0); });
    ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return fs::exists(studio.Folder() + kBackup); }, 5000));
    testing::internal::CaptureStderr();
    studio.OnStudio([] {
      CAtomicFile::FailWritesAfterForTesting(0);
      g_Studio.m_SongEditor.AddNoteAt(3, 67, 0, 100, 0);
    });
    EXPECT_TRUE(CStudioHarness::WaitUntil([&] {
      return studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); }) == "Backup Failed: Disk Full";
    }, 5000)) << "the minute's backup says it failed";
    studio.OnStudio([] { g_Studio.OnTerminationRequest(); });
    EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return !studio.Running(); }, 5000));
    CAtomicFile::FailWritesAfterForTesting(-1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Backup Failed: Disk Full"), std::string::npos) << errors;
    EXPECT_EQ(studio.Close(), 0);
    ASSERT_TRUE(fs::exists(studio.Folder() + kBackup)) << "the good backup is still there";
    fs::copy(studio.Folder() + "/backup", kept);
  }
  StartAndAnswer({}, kept, 0, [](CStudioHarness& studio) { EXPECT_EQ(NotesOnTrack3(studio), 1); });
  fs::remove_all(kept);
}

// The backup and its name file are as private as the song: a new song's
// mode under the umask, a saved song's own bits otherwise.
TEST(Autosave, TheBackupHasTheModeOfTheSongsFile) {
  const struct {
    const char* name;
    mode_t umask;
    int songMode;  // -1: a new song, never saved
    mode_t expected;
  } cases[] = {{"new song, umask 077", 077, -1, 0600}, {"saved song 0640", 022, 0640, 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const mode_t before = umask(c.umask);
    {
      CStudioHarness studio;
      const std::string song = studio.Folder() + "/songs/mine.song";
      if (c.songMode >= 0) {
        std::ofstream(song) << "x";
        chmod(song.c_str(), static_cast<mode_t>(c.songMode));
        studio.OnStudio([&] { std::snprintf(g_SongPath, kMaxPath, "%s", song.c_str()); });
      }
      studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(3, 64, 0, 100, 0); });
      ASSERT_TRUE(studio.OnStudio([] { return g_Studio.m_Autosave.WriteIfChanged(); }));
      for (const std::string& file : {kBackup, kBackupName}) {
        struct stat info {};
        ASSERT_EQ(stat((studio.Folder() + file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, c.expected) << file;
      }
      studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
    }
    umask(before);
  }
}

// Four crashes answered "No" in turn: the three latest backups stay, newest
// first and with their own times, and the musician's songs named like a
// backup ("autosave.song", "autosave-previous.song") are never touched or
// offered. A backup an older version left in the program folder is offered.
TEST(Autosave, DeclinedBackupsAreKeptThreeDeepAndNoSongIsTaken) {
  const std::string kept = KeptFolder("declined");
  const std::string source = KeptFolder("declined-source");
  {
    CStudioHarness studio;
    studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(3, 64, 0, 100, 0); });
    ASSERT_TRUE(studio.OnStudio([] { return g_Studio.m_Autosave.WriteIfChanged(); }));
    fs::copy(studio.Folder() + "/backup", source);
    studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
  }
  const auto base = fs::last_write_time(source + "/current.backup");
  auto userSongs = [](const std::string& folder) {
    std::ofstream(folder + "/autosave.song") << "mine";
    std::ofstream(folder + "/autosave-previous.song") << "also mine";
  };
  for (int crash = 1; crash <= 4; ++crash) {
    SCOPED_TRACE("crash " + std::to_string(crash));
    fs::copy(source + "/current.backup", kept + "/current.backup", fs::copy_options::overwrite_existing);
    fs::copy(source + "/current.name", kept + "/current.name", fs::copy_options::overwrite_existing);
    fs::last_write_time(kept + "/current.backup", base + std::chrono::minutes(crash));
    CStudioHarness::Options options;
    options.prepare = userSongs;
    StartAndAnswer(options, kept, 1, [&](CStudioHarness& studio) {
      EXPECT_EQ(NotesOnTrack3(studio), 0);
      EXPECT_EQ(ReadAll(studio.Folder() + "/autosave.song"), std::vector<char>({'m', 'i', 'n', 'e'}));
      EXPECT_EQ(ReadAll(studio.Folder() + "/autosave-previous.song").size(), 9u);
      fs::remove_all(kept);
      CopyBackups(studio.Folder() + "/backup", kept);
    });
  }
  for (int n = 1; n <= 3; ++n) {
    const std::string earlier = kept + "/earlier-" + std::to_string(n) + ".backup";
    ASSERT_TRUE(fs::exists(earlier)) << earlier;
    EXPECT_TRUE(fs::exists(kept + "/earlier-" + std::to_string(n) + ".name"));
    EXPECT_EQ(fs::last_write_time(earlier), base + std::chrono::minutes(5 - n)) << "newest first, times kept";
  }
  EXPECT_FALSE(fs::exists(kept + "/earlier-4.backup"));

  // An older version's backup, beside the program.
  CStudioHarness::Options options;
  options.prepare = [&](const std::string& mine) {
    fs::copy(source + "/current.backup", mine + "/autosave.song");
    fs::copy(source + "/current.name", mine + "/autosave.name");
  };
  CStudioHarness studio(options);
  TapPopupButton(studio, "Restore Unsaved Song?", "01Yes,02No", 0);
  EXPECT_EQ(NotesOnTrack3(studio), 1);
  EXPECT_FALSE(fs::exists(studio.Folder() + "/autosave.song"));
  studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
  fs::remove_all(kept);
  fs::remove_all(source);
}
