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
