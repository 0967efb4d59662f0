/*
 * Checks how the program folder is cut from a path, and that it matches the running executable.
 */
#include "platform/ProgramGlobals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

TEST(ProgramGlobals, FolderIsThePathCutAtTheLastSlash) {
  struct Case {
    const char* path;
    bool ok;
    const char* dir;
  };
  const std::string tooLong = "/" + std::string(kMaxPath, 'x') + "/quavrion";
  // The longest accepted folder has kMaxPath - 1 characters, which leaves one for the terminator.
  const std::string longestDir(kMaxPath - 1, 'y');
  const std::string justFits = longestDir + "/quavrion";
  const Case cases[] = {
      {"/opt/studio/quavrion", true, "/opt/studio"},
      {"/quavrion", true, "/"},
      {justFits.c_str(), true, longestDir.c_str()},
      {"quavrion", false, nullptr},
      {tooLong.c_str(), false, nullptr},
  };
  for (const Case& c : cases) {
    // A marker text shows that a refused path leaves g_ProgramDir untouched.
    std::strcpy(g_ProgramDir, "unchanged");
    EXPECT_EQ(SetProgramDirFromPath(c.path), c.ok) << c.path;
    EXPECT_STREQ(g_ProgramDir, c.ok ? c.dir : "unchanged") << c.path;
  }
}

TEST(ProgramGlobals, ProgramDirIsTheFolderOfThisExecutable) {
  ASSERT_TRUE(InitProgramDir());
  char exe[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(length, 0);
  // readlink does not terminate its result, hence the byte held back in the size above.
  exe[length] = '\0';
  EXPECT_EQ(std::string(g_ProgramDir) + "/" + "platform_ProgramGlobalsTest", std::string(exe));
}
