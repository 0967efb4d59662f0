#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeFolder() {
  char pattern[] = "/tmp/atomicfileXXXXXX";
  return mkdtemp(pattern);
}

void WriteText(CAtomicFile& file, const std::string& path, const std::string& text) {
  FILE* out = file.Open(path);
  ASSERT_NE(out, nullptr);
  fwrite(text.data(), 1, text.size(), out);
}
}  // namespace

TEST(AtomicFile, CommitReplacesTheOldFile) {
  std::string path = MakeFolder() + "/song.song";
  std::ofstream(path) << "old";
  CAtomicFile file;
  WriteText(file, path, "new contents");
  EXPECT_EQ(ReadAll(path), "old");  // untouched until the commit
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(ReadAll(path), "new contents");
}

TEST(AtomicFile, FailedWriteMidwayKeepsTheOldFileByteForByte) {
  std::string path = MakeFolder() + "/song.song";
  std::ofstream(path) << "the previous song";
  CAtomicFile::FailWritesAfterForTesting(10);
  CAtomicFile file;
  WriteText(file, path, std::string(100000, 'x'));
  EXPECT_FALSE(file.Commit());
  CAtomicFile::FailWritesAfterForTesting(-1);
  EXPECT_EQ(ReadAll(path), "the previous song");
}

TEST(AtomicFile, AbandonedFileLeavesNothingBehind) {
  std::string folder = MakeFolder();
  {
    CAtomicFile file;
    WriteText(file, folder + "/a.song", "partial");
  }
  EXPECT_EQ(system(("test -z \"$(ls -A " + folder + ")\"").c_str()), 0);
}

TEST(AtomicFile, UnwritableFolderFailsToOpen) {
  CAtomicFile file;
  EXPECT_EQ(file.Open("/nonexistent-folder/x.song"), nullptr);
  EXPECT_FALSE(file.Commit());
}
