/*
 * Checks that one program directory can be claimed by one running copy at a time, and that a later
 * start is turned into a request the first copy picks up. The first claim holds until Release or
 * the end of its process. A refused claim leaves a front request, with a file path if one was
 * given, which TakeFrontRequest hands out once.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {
// A directory name of its own, so that test runs in parallel never meet.
std::string TestDir(const char* tag) { return "/nonexistent/quavrion-test-" + std::to_string(getpid()) + "-" + tag; }
}  // namespace

TEST(SingleInstance, ASecondStartReachesTheFirstOnce) {
  std::string dir = TestDir("second");
  // Three objects in one process stand for three starts, so a claim has to exclude others even
  // within the same process.
  CSingleInstance first, second, other;
  ASSERT_EQ(first.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::First);
  EXPECT_FALSE(first.TakeFrontRequest());
  EXPECT_EQ(second.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::AnotherRunning);
  EXPECT_TRUE(first.TakeFrontRequest());
  EXPECT_FALSE(first.TakeFrontRequest()) << "one start, one request";
  // Another program directory is another program.
  EXPECT_EQ(other.ClaimDirectory((dir + "-b").c_str()), CSingleInstance::Claim::First);
  first.Release();
  // The object refused before can claim again once the holder has released.
  EXPECT_EQ(second.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::First);
}

TEST(SingleInstance, ACopyThatCrashedLeavesNothingBehind) {
  std::string dir = TestDir("crash");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Forked before the parent makes any instance, so the child's claim is its own and the parent
  // holds no share in it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CSingleInstance held;
    char result = held.ClaimDirectory(dir.c_str()) == CSingleInstance::Claim::First ? 'y' : 'n';
    (void)!write(ready[1], &result, 1);
    pause();  // killed below, never releasing
    _exit(0);
  }
  char result = 0;
  // Blocks until the child has reported, so the parent's claim below cannot come before the
  // child's.
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  EXPECT_EQ(result, 'y');
  CSingleInstance probe;
  EXPECT_EQ(probe.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::AnotherRunning);
  kill(child, SIGKILL);
  // Waits until the child is really gone; kill only sends the signal, and a claim made too early
  // could still find the child's.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  CSingleInstance next;
  EXPECT_EQ(next.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::First);
}

TEST(SingleInstance, ASecondStartHandsOverItsFile) {
  std::string dir = TestDir("handover");
  CSingleInstance first, second;
  ASSERT_EQ(first.ClaimDirectory(dir.c_str()), CSingleInstance::Claim::First);
  // A long path with spaces and non-ASCII letters arrives whole; no file, none.
  const std::string file = "/home/musician/Music/My Songs/" + std::string(300, 'x') + " \xc3\xbc.song";
  // The empty path goes second, so a path kept from the first round would show up in it.
  for (const std::string& sent : {file, std::string()}) {
    EXPECT_EQ(second.ClaimDirectory(dir.c_str(), sent.empty() ? nullptr : sent.c_str()),
              CSingleInstance::Claim::AnotherRunning);
    // Filled beforehand to prove that a request without a file empties the string instead of
    // leaving it untouched.
    std::string received = "stale";
    EXPECT_TRUE(first.TakeFrontRequest(&received));
    EXPECT_EQ(received, sent);
  }
}
