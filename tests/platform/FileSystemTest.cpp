/*
 * Tests folder listing and file removal against a real temporary folder. The fixture makes the
 * folder before a test and deletes it afterwards; the tests fill it through File, mkdir and
 * symlink, with At building the full paths.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
class FileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "quavrion-fs-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern is copied to a writable
    // buffer and terminated by hand.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    m_Root = buffer.data();
  }
  void TearDown() override {
    // Passing an error code keeps remove_all from reporting a failed cleanup by an exception.
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
  }
  std::string At(const char* name) const { return m_Root + "/" + name; }
  // Creates an empty file. A failed ASSERT_NE leaves this helper, not the test that called it.
  void File(const char* name) const {
    FILE* file = std::fopen(At(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  std::string m_Root;
};

// Marks folders with a trailing slash, so that one comparison covers names, order and kind.
std::vector<std::string> Described(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> out;
  for (const FolderEntry& entry : entries) out.push_back(entry.name + (entry.isFolder ? "/" : ""));
  return out;
}
}  // namespace

TEST_F(FileSystemTest, ListsFilesAndFoldersInByteOrderWithLinksAsWhatTheyPointTo) {
  for (const char* name : {"b.wav", "B.wav", "a.song", ".hidden"}) File(name);
  ASSERT_EQ(mkdir(At("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink(At("sub").c_str(), At("link").c_str()), 0);
  ASSERT_EQ(symlink(At("nowhere").c_str(), At("broken").c_str()), 0);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(m_Root.c_str(), &entries));
  // Byte order puts the dot (0x2E) before capitals and capitals before small letters. The link to
  // a folder counts as a folder, and the broken link is still listed, as a file.
  EXPECT_EQ(Described(entries),
            (std::vector<std::string>{".hidden", "B.wav", "a.song", "b.wav", "broken", "link/", "sub/"}));
  std::vector<FolderEntry> again;
  ASSERT_TRUE(ListFolder(m_Root.c_str(), &again));
  EXPECT_EQ(Described(again), Described(entries));
}

TEST_F(FileSystemTest, AFolderThatCannotBeReadSaysSo) {
  File("plain");
  // The stale entry shows that a failed listing also empties the vector.
  std::vector<FolderEntry> entries{{"left over", false}};
  for (const std::string& folder : {At("missing"), At("plain"), std::string()}) {
    EXPECT_FALSE(ListFolder(folder.c_str(), &entries)) << folder;
    EXPECT_TRUE(entries.empty());
  }
  if (geteuid() != 0) {  // permissions do not stop the superuser
    ASSERT_EQ(mkdir(At("locked").c_str(), 0), 0);
    EXPECT_FALSE(ListFolder(At("locked").c_str(), &entries));
  }
}

TEST_F(FileSystemTest, RemovingAFileReportsWhetherItWasRemoved) {
  File("take.wav");
  ASSERT_EQ(mkdir(At("sub").c_str(), 0755), 0);
  EXPECT_TRUE(RemoveFile(At("take.wav").c_str()));
  EXPECT_FALSE(PathExists(At("take.wav").c_str()));
  EXPECT_FALSE(RemoveFile(At("take.wav").c_str())) << "already gone";
  EXPECT_FALSE(RemoveFile(At("sub").c_str())) << "never a folder";
  EXPECT_TRUE(IsFolder(At("sub").c_str()));
  EXPECT_FALSE(RemoveFile(""));
}
