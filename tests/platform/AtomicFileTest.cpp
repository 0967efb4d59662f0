/*
 * Exercises CAtomicFile on real files in fresh folders under /tmp. Bytes go to the FILE* that Open
 * returns and show up at the path once Commit succeeds; a failed write, an abandoned object or a
 * terminating signal must leave the folder as it was. WriteText leaves the commit to the test,
 * while Save opens, writes and commits in one call. The later tests cover permissions, symbolic
 * links, paths that are not regular files, and a child process killed in the middle of a write.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A path that cannot be opened reads as an empty string, so a lost file shows up as a failed
// comparison with the expected text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeFolder() {
  // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/atomicfileXXXXXX";
  return mkdtemp(pattern);
}

// ASSERT_NE needs a function returning void, and its failure leaves this helper, not the calling
// test. The result of fwrite is not looked at here; a write error is expected to surface in
// Commit.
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
  // With a limit of 10 and 100000 bytes to write, the failure falls partway through the contents.
  WriteText(file, path, std::string(100000, 'x'));
  EXPECT_FALSE(file.Commit());
  // The limit is set through a static call and is not tied to one object, so it is lifted here
  // before later tests write files.
  CAtomicFile::FailWritesAfterForTesting(-1);
  EXPECT_EQ(ReadAll(path), "the previous song");
}

TEST(AtomicFile, AbandonedFileLeavesNothingBehind) {
  std::string folder = MakeFolder();
  {
    // The inner scope destroys the object without a Commit, before the folder is listed.
    CAtomicFile file;
    WriteText(file, folder + "/a.song", "partial");
  }
  // The -A option lists dot files too, so a hidden temporary file would also fail the test.
  EXPECT_EQ(system(("test -z \"$(ls -A " + folder + ")\"").c_str()), 0);
}

TEST(AtomicFile, UnwritableFolderFailsToOpen) {
  CAtomicFile file;
  EXPECT_EQ(file.Open("/nonexistent-folder/x.song"), nullptr);
  EXPECT_FALSE(file.Commit());
}

namespace {
// stat follows symbolic links, so a link yields the mode of its target. A missing file yields 0,
// which matches none of the expected modes.
unsigned ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// False means that either the open or the commit failed. The object is destroyed on return, so
// callers look at the folder after its cleanup.
bool Save(const std::string& path, const std::string& text) {
  CAtomicFile file;
  FILE* out = file.Open(path);
  if (!out) return false;
  fwrite(text.data(), 1, text.size(), out);
  return file.Commit();
}
}  // namespace

TEST(AtomicFile, ReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
  std::string folder = MakeFolder();
  // An old file's mode wins over the umask: 0640 stays 0640 under 077. A new file gets 0666
  // without the umask bits, so 077 gives 0600 and 022 gives 0644.
  struct Case {
    unsigned oldMode;  // 0: no old file
    mode_t umaskBits;
    unsigned expected;
  } cases[] = {
      {0600, 022, 0600}, {0640, 077, 0640}, {0666, 022, 0666}, {0, 022, 0644}, {0, 077, 0600}, {0, 0, 0666},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = folder + "/song" + std::to_string(n++) + ".song";
    if (c.oldMode) {
      std::ofstream(path) << "old";
      // The mode is set explicitly because the one given at creation is filtered by the umask in
      // force.
      chmod(path.c_str(), c.oldMode);
    }
    mode_t saved = umask(c.umaskBits);
    EXPECT_TRUE(Save(path, "new"));
    // The umask belongs to the whole process, so it is put back before the next case creates its
    // old file.
    umask(saved);
    EXPECT_EQ(ModeOf(path), c.expected) << std::oct << c.oldMode << " umask " << c.umaskBits;
    EXPECT_EQ(ReadAll(path), "new");
  }
}

TEST(AtomicFile, ASymbolicLinkIsWrittenThroughToItsTarget) {
  std::string folder = MakeFolder();
  mkdir((folder + "/real").c_str(), 0755);
  std::ofstream(folder + "/real/song.song") << "old";
  chmod((folder + "/real/song.song").c_str(), 0600);
  // A relative link target is resolved from the folder holding the link, not from the working
  // directory. The chain is link2.song, link.song, real/song.song.
  ASSERT_EQ(symlink("real/song.song", (folder + "/link.song").c_str()), 0);
  ASSERT_EQ(symlink("link.song", (folder + "/link2.song").c_str()), 0);
  EXPECT_TRUE(Save(folder + "/link2.song", "through two links"));
  struct stat info;
  // lstat looks at the link itself; stat would follow it and miss a link that had been replaced by
  // a regular file.
  ASSERT_EQ(lstat((folder + "/link2.song").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat((folder + "/link.song").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadAll(folder + "/real/song.song"), "through two links");
  EXPECT_EQ(ModeOf(folder + "/real/song.song"), 0600u);
  // A dangling link creates its target; a loop of links is refused.
  ASSERT_EQ(symlink("real/new.song", (folder + "/dangling.song").c_str()), 0);
  EXPECT_TRUE(Save(folder + "/dangling.song", "first save"));
  EXPECT_EQ(ReadAll(folder + "/real/new.song"), "first save");
  ASSERT_EQ(symlink("loop-b", (folder + "/loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (folder + "/loop-b").c_str()), 0);
  EXPECT_FALSE(Save(folder + "/loop-a", "x"));
}

TEST(AtomicFile, NeverReplacesWhatIsNotARegularFile) {
  std::string folder = MakeFolder();
  std::string fifo = folder + "/pipe", dir = folder + "/dir", device = folder + "/null";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::vector<std::string> paths = {fifo, dir};
  // A device node of our own, where the test may make one (as root it can:
  // the case that would otherwise replace /dev/null).
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) paths.push_back(device);
  for (const std::string& path : paths) {
    struct stat before, after;
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    EXPECT_FALSE(Save(path, "x")) << path;
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // Renaming a new file over the path would change its inode number, even if the mode happened
    // to match.
    EXPECT_EQ(before.st_ino, after.st_ino) << path;
    EXPECT_EQ(before.st_mode, after.st_mode) << path;
  }
  // One entry for each path means that the refused saves left no temporary file.
  EXPECT_EQ(system(("test \"$(ls -A " + folder + " | wc -l)\" = " + std::to_string(paths.size())).c_str()), 0);
}

// A program ended by a signal while it writes: the new file goes, the old stays.
TEST(AtomicFile, TerminatingSignalsRemoveTheTemporaryFileAndKeepTheOldOne) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::string folder = MakeFolder();
    std::string path = folder + "/song.song";
    std::ofstream(path) << "the previous song";
    // The child sends one byte through this pipe once its data is flushed, so the signal cannot
    // arrive before the temporary file exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CAtomicFile file;
      FILE* out = file.Open(path);
      // _exit skips destructors, exit handlers and the stdio buffers copied from the parent by
      // fork.
      if (!out) _exit(3);
      std::string chunk(1 << 20, 'x');
      fwrite(chunk.data(), 1, chunk.size(), out);
      fflush(out);
      if (write(ready[1], "r", 1) != 1) _exit(4);
      for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(system(("ls " + folder + " | grep -q tmp-").c_str()), 0) << "the write had begun";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A handler that cleaned up and then called exit would fail here, since WIFSIGNALED needs the
    // signal itself to end the process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ends as the signal would end it";
    EXPECT_EQ(ReadAll(path), "the previous song");
    EXPECT_EQ(system(("test \"$(ls -A " + folder + ")\" = song.song").c_str()), 0) << "signal " << signal;
  }
}
