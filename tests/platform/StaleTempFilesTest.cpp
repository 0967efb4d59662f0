// What the start-up clean-up removes: only temporary files that nobody is
// writing and that were last written before the run began.
#include "platform/StaleTempFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(StaleTempFiles, RemovesOnlyUnlockedTemporaryFilesOlderThanTheRun) {
  char pattern[] = "/tmp/quavrion-stale-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const struct {
    const char* name;
    bool old;     // last written before the run
    bool locked;  // a running writer holds it
    bool removed;
  } cases[] = {
      {"mine.song.tmp-ab12cd", true, false, true},
      {"current.backup.tmp-000000", true, false, true},
      {"quavrion-export-Xy3aB9.song", true, false, true},
      {"mine.wav.tmp-ab12cd", true, false, true},
      {"PREFS.DAT.tmp-ab12cd", true, false, true},
      {"notes.txt.tmp-ab12cd", true, false, false},        // another program's
      {"mine.song.tmp-ab12cd-not", true, false, false},   // not the writer's pattern
      {"mine.song.tmp-ab1", true, false, false},
      {"mine.song", true, false, false},
      {"quavrion-export-Xy3aB9.wav", true, false, false},
      {"yours.song.tmp-zz99zz", false, false, false},     // written during this run
      {"theirs.song.tmp-qq11qq", true, true, false},      // another copy is writing it
  };
  int locks[sizeof cases / sizeof cases[0]] = {};
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const std::string path = folder + "/" + cases[i].name;
    std::ofstream(path) << "x";
    if (cases[i].old) fs::last_write_time(path, past);
    locks[i] = -1;
    if (cases[i].locked) {
      locks[i] = open(path.c_str(), O_RDONLY);
      ASSERT_EQ(flock(locks[i], LOCK_EX), 0);
    }
  }
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  start.tv_sec -= 60;  // the run began a minute ago: the files written now are its own
  RemoveStaleTempFiles(folder, start, true);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(!fs::exists(folder + "/" + cases[i].name), cases[i].removed) << cases[i].name;
    if (locks[i] >= 0) close(locks[i]);
  }
  fs::remove_all(folder);
}

// Scratch folders of exports that a kill left go with their files; one that
// a running export holds locked, or made during this run, stays.
TEST(StaleTempFiles, RemovesOnlyUnlockedScratchFoldersOlderThanTheRun) {
  char pattern[] = "/tmp/quavrion-stale-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const struct {
    const char* name;
    bool temporaryFolder;  // cleared as the system's temporary folder
    bool old;
    bool locked;
    bool removed;
  } cases[] = {
      {"quavrion-export-Ab12Cd", true, true, false, true},
      {".stems-Ab12Cd", false, true, false, true},
      {"quavrion-export-Ab12Cd", false, true, false, false},  // only in the temporary folder
      {"quavrion-export-Ab12Cd", true, true, true, false},   // an export still at work
      {".stems-Ab12Cd", false, false, false, false},          // made during this run
      {"quavrion-export-Ab1", true, true, false, false},      // not the pattern
  };
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  start.tv_sec -= 60;
  for (const auto& c : cases) {
    const std::string scratch = folder + "/" + c.name;
    fs::create_directory(scratch);
    std::ofstream(scratch + "/render.wav") << "x";
    if (c.old) {
      fs::last_write_time(scratch + "/render.wav", past);
      fs::last_write_time(scratch, past);
    }
    const int lock = c.locked ? LockScratchFolder(scratch) : -1;
    ASSERT_TRUE(!c.locked || lock >= 0) << c.name;
    RemoveStaleTempFiles(folder, start, c.temporaryFolder);
    EXPECT_EQ(!fs::exists(scratch), c.removed) << c.name << (c.temporaryFolder ? " in the temporary folder" : "");
    if (lock >= 0) close(lock);
    fs::remove_all(scratch);
  }
  fs::remove_all(folder);
}
