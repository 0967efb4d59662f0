// A studio killed (SIGKILL) in the middle of a save, a backup or an export,
// again and again: the file it was writing is either the old one or the
// whole new one, never damaged, and the next start in the same folder
// removes the temporary files the killed runs left. Each run is a child
// process that starts the studio in one shared folder, writes references
// of what a whole file holds, then writes the same file in a loop until it
// is killed at a random moment.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/StaleTempFiles.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"

namespace {
namespace fs = std::filesystem;
using file_screen::ReadAll;

constexpr int kKills = 20;

enum class Work { Save, Backup, Export };

struct WorkCase {
  Work work;
  const char* name;
  const char* target;                    // the file written, inside the folder
  std::vector<const char*> references;  // what a whole target may hold
  int maxDelayMs;                       // the kill comes this long after the loop starts, at most
};

bool SaveSongTo(const std::string& path) {
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, g_Studio, &g_Sequencer);
  return song.SaveSong(path.c_str(), SAVE_ALL);
}

// One step of the loop, on the studio's thread.
void WriteOnce(Work work, const std::string& folder, bool reference) {
  switch (work) {
    case Work::Save: SaveSongTo(folder + (reference ? "/ref.song" : "/songs/mine.song")); break;
    case Work::Backup: {
      // The backup alternates between the song with one note more and without.
      g_Studio.m_SongEditor.AddNoteAt(3, 64, 0, 100, 0);
      g_Studio.m_Autosave.WriteIfChanged();
      if (reference) fs::copy_file(folder + "/backup/current.backup", folder + "/ref-a", fs::copy_options::overwrite_existing);
      g_Studio.m_History.Undo();
      g_Studio.m_Autosave.WriteIfChanged();
      if (reference) fs::copy_file(folder + "/backup/current.backup", folder + "/ref-b", fs::copy_options::overwrite_existing);
      break;
    }
    case Work::Export:
      g_Studio.m_FilePages.Exports().WriteWav(folder + (reference ? "/ref.wav" : "/songs/mine.wav"));
      break;
  }
}

[[noreturn]] void RunChild(int pipe, const std::string& folder, Work work) {
  alarm(30);  // never outlives a parent that went away
  CStudioHarness::Options options;
  options.folder = folder;
  options.openFileInFolder = "songs/demo.song";
  auto* studio = new CStudioHarness(options);  // never destroyed: the process is killed
  const bool first = !fs::exists(folder + "/made");
  if (first) {
    studio->OnStudio([&] { WriteOnce(work, folder, true); });
    std::ofstream(folder + "/made") << "";
  }
  if (write(pipe, "\n", 1) != 1) _exit(2);
  studio->OnStudio([&] {
    for (;;) WriteOnce(work, folder, false);
  });
  _exit(3);
}

// The temporary files under a folder, at any depth.
std::vector<std::string> TempFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsTempFileName(entry.path().filename().string()) || IsExportCopyName(entry.path().filename().string()))
      found.push_back(entry.path().string());
  return found;
}
}  // namespace

TEST(KilledWrites, AKillMidWriteNeverDamagesTheFileAndTheNextStartClearsWhatItLeft) {
  const WorkCase cases[] = {
      {Work::Save, "save", "/songs/mine.song", {"/ref.song"}, 20},
      {Work::Backup, "backup", "/backup/current.backup", {"/ref-a", "/ref-b"}, 20},
      {Work::Export, "export", "/songs/mine.wav", {"/ref.wav"}, 150},
  };
  const char* oldTemporary = std::getenv("TMPDIR");
  const std::string savedTemporary = oldTemporary ? oldTemporary : "";
  std::mt19937 random(20270105);
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.name);
    char pattern[] = "/tmp/quavrion-killed-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // The export's copy of the song goes to a temporary folder of the test's own.
    fs::create_directories(folder + "/tmp");
    setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    int leftBehind = 0;
    for (int kill = 0; kill < kKills; ++kill) {
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      const pid_t child = fork();
      if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], folder, c.work);
      }
      close(fds[1]);
      pollfd ready{fds[0], POLLIN, 0};
      char byte = 0;
      const bool started = poll(&ready, 1, 20000) > 0 && read(fds[0], &byte, 1) == 1;
      close(fds[0]);
      if (started)
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % (c.maxDelayMs + 1)));
      ::kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      ASSERT_TRUE(started) << "the child studio did not start";

      if (fs::exists(folder + c.target)) {
        const std::vector<char> written = ReadAll(folder + c.target);
        bool whole = false;
        for (const char* reference : c.references) whole = whole || written == ReadAll(folder + reference);
        EXPECT_TRUE(whole) << "kill " << kill << ": " << c.target << " is damaged";
      }
      leftBehind += static_cast<int>(TempFiles(folder).size()) > 0;
      // A backup left behind would be offered at the next start; this test
      // is about the files around it.
      fs::remove(folder + "/backup/current.backup");
      fs::remove(folder + "/backup/current.name");
    }
    std::printf("%s: %d of %d kills found temporary files of earlier runs\n", c.name, leftBehind, kKills);
    {
      CStudioHarness::Options options;
      options.folder = folder;
      CStudioHarness studio(options);
      const std::vector<std::string> left = TempFiles(folder);
      EXPECT_TRUE(left.empty()) << left.size() << " left, e.g. " << left.front();
      studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
    }  // the harness removes its folder
    fs::remove_all(folder);
  }
  if (oldTemporary) setenv("TMPDIR", savedTemporary.c_str(), 1);
  else unsetenv("TMPDIR");
}

// A killed export to a folder of the musician's choosing leaves its
// temporary file there; the next start knows the folder and clears it.
TEST(KilledWrites, TheNextStartClearsTheFoldersExportsWentTo) {
  char pattern[] = "/tmp/quavrion-elsewhere-XXXXXX";
  const std::string elsewhere = mkdtemp(pattern);
  char programPattern[] = "/tmp/quavrion-killed-XXXXXX";
  const std::string folder = mkdtemp(programPattern);
  const std::string stray = elsewhere + "/mine.wav.tmp-k1lled";
  {
    CStudioHarness::Options options;
    options.folder = folder;
    CStudioHarness studio(options);
    EXPECT_TRUE(studio.OnStudio([&] { return g_Studio.m_FilePages.Exports().WriteWav(elsewhere + "/mine.wav"); }));
    std::ofstream(stray) << "half a render";
    fs::last_write_time(stray, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
    // The harness would remove the folder: leave it to the next start.
    studio.Close();
    fs::copy(folder, folder + "-kept", fs::copy_options::recursive);
  }
  fs::rename(folder + "-kept", folder);
  {
    CStudioHarness::Options options;
    options.folder = folder;
    CStudioHarness studio(options);
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(elsewhere + "/mine.wav")) << "only the temporary file goes";
  }
  fs::remove_all(elsewhere);
  fs::remove_all(folder);
}
