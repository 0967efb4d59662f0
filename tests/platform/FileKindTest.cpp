// Files opened for reading must be regular files: a FIFO would block the open
// for ever and a device would feed endless bytes.
#include "platform/FileKind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

TEST(FileKind, OnlyARegularFileIsOpenedForReadingAndNothingWaits) {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable array rather than a
  // string literal.
  char pattern[] = "/tmp/quavrion-filekind-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::ofstream(folder + "/song") << "data";
  ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
  symlink((folder + "/song").c_str(), (folder + "/link").c_str());
  const struct {
    std::string path;
    // The errno value expected when the open is refused; it is compared only for paths that give
    // no file.
    int error;  // 0: opens
  } cases[] = {{folder + "/song", 0},        {folder + "/link", 0},  {folder + "/fifo", ESPIPE},
               {"/dev/zero", ESPIPE},         {folder, EISDIR},       {folder + "/missing", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each path so that a value left by the previous case cannot pass for this one's.
    errno = 0;
    FILE* file = OpenRegularFile(c.path.c_str());
    EXPECT_EQ(file != nullptr, c.error == 0);
    if (file) {
      // One byte more than is read: the zero left at the end terminates the text for the string
      // comparison.
      char text[5] = {};
      EXPECT_EQ(std::fread(text, 1, 4, file), 4u) << "reads of the opened file block as usual";
      EXPECT_STREQ(text, "data");
      std::fclose(file);
    } else {
      EXPECT_EQ(errno, c.error);
    }
  }
  std::filesystem::remove_all(folder);
}
