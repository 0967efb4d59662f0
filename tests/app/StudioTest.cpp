/*
 * Runs the studio's start and exit paths against a headless window and checks exit codes, message
 * boxes, stderr text and frame counts. Tests where the start should fail call RunStudio directly
 * and get its code back, while those that need a live studio run it on a second thread through
 * RunningStudio and poll it with WaitFor. The memory query, the recorded message boxes, g_Studio
 * and g_ProgramDir are process-wide, so tests set or clear what they depend on and put back what
 * they replaced.
 */
#include "app/StudioMain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/Studio.h"
#include "platform/HeadlessWindow.h"
#include "platform/MessageBox.h"
#include "platform/ProgramGlobals.h"
#include "platform/SingleInstance.h"
#include "platform/SystemMemory.h"

namespace {
std::atomic<uint64_t> g_FakeAvailable{0};
// Installed as a plain function pointer, which can carry no state, so the figure to report comes
// through g_FakeAvailable.
bool FakeMemory(MemoryStatus* status) {
  status->totalPhysical = 64u << 20;
  status->availablePhysical = g_FakeAvailable.load();
  return true;
}

// The process id keeps test runs going on at the same time from claiming each other's instance;
// the tag does the same for tests within one run.
std::string InstanceName(const char* tag) { return "studio-test-" + std::to_string(getpid()) + "-" + tag; }

// Counts its 5 ms sleeps rather than real time, so 5000 means up to 1000 sleeps and may last
// longer on a busy machine. The condition is tried once more after the last sleep.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// Runs the studio on its own thread, as the program's main thread.
class RunningStudio {
public:
  // The thread starts in the body, once every member is built. Its copy of start still points into
  // m_Name and m_Window, so the object must stay in place until the join.
  explicit RunningStudio(const std::string& name) : m_Name(name) {
    StudioStart start;
    start.window = &m_Window;
    start.instanceName = m_Name.c_str();
    m_Thread = std::thread([this, start] { m_ExitCode = RunStudio(start); });
  }
  // Covers a test that leaves early on a failed ASSERT: destroying a joinable std::thread would
  // end the whole process.
  ~RunningStudio() {
    if (m_Thread.joinable()) Close();
  }
  // The join comes before the read of m_ExitCode, which the studio's thread writes. Call it once,
  // as a second join would throw.
  int Close() {
    m_Window.InjectClose();
    m_Thread.join();
    return m_ExitCode;
  }
  CHeadlessWindow& Window() { return m_Window; }

private:
  std::string m_Name;
  CHeadlessWindow m_Window;
  std::thread m_Thread;
  int m_ExitCode = -1;
};
}  // namespace

TEST(Studio, MemoryCheckPassesAtExactlyTheMinimum) {
  SetMemoryQuery(&FakeMemory);
  struct Case {
    uint64_t available;
    bool passes;
  };
  // The limit is inclusive: 6144000 passes and one byte less fails. 1ull << 33 has its low 32 bits
  // all zero, so a figure cut to 32 bits would read as 0 and fail.
  const Case cases[] = {{6144000, true}, {6143999, false}, {0, false}, {1ull << 33, true}};
  for (const Case& c : cases) {
    ClearRecordedMessageBoxes();
    g_FakeAvailable = c.available;
    EXPECT_EQ(CheckMemory(), c.passes) << c.available;
    EXPECT_EQ(RecordedMessageBoxes().size(), c.passes ? 0u : 1u);
  }
  SetMemoryQuery([](MemoryStatus*) { return false; });
  EXPECT_TRUE(CheckMemory()) << "an unknown figure does not stop the program";
  SetMemoryQuery(nullptr);
}

TEST(Studio, TooLittleMemoryTellsTheUserAndNeverOpensTheWindow) {
  SetMemoryQuery(&FakeMemory);
  g_FakeAvailable = 6143999;
  ClearRecordedMessageBoxes();
  CHeadlessWindow window;
  StudioStart start;
  start.window = &window;
  std::string name = InstanceName("memory");
  start.instanceName = name.c_str();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunStudio(start), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Insufficient Memory"), std::string::npos) << said;
  SetMemoryQuery(nullptr);
  EXPECT_EQ(window.PresentCount(), 0);
  std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Insufficient Memory");
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(boxes[0].text.rfind("This program requires at least 6Mb of free Program memory", 0), 0u);
}

TEST(Studio, WithoutADisplayItFailsAndSaysWhy) {
  CHeadlessWindow window;
  window.SetCreateFails(true);
  StudioStart start;
  start.window = &window;
  std::string name = InstanceName("nodisplay");
  start.instanceName = name.c_str();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunStudio(start), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot open the window: no display"), std::string::npos) << said;
}

TEST(Studio, OpensItsWindowDrawsTwentyFramesASecondAndClosesWithZero) {
  RunningStudio studio(InstanceName("frames"));
  CHeadlessWindow& window = studio.Window();
  // The splash fades in and out first (12 frames each, 2 s between).
  ASSERT_TRUE(WaitFor([&] { return window.PresentCount() > 24; }, 10000));
  EXPECT_EQ(window.Title(), "noname.song - Quavrion");
  auto start = std::chrono::steady_clock::now();
  int first = window.PresentCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  int frames = window.PresentCount() - first;
  // Divides by the time measured, since the sleep may overrun; 39 frames in 2.0 s give 19.5.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NEAR(frames / seconds, 19.5, 3.0);  // room for a loaded machine; a pacing fault is far off
  std::vector<uint16_t> frame = window.Frame();
  EXPECT_FALSE(std::all_of(frame.begin(), frame.end(), [](uint16_t pixel) { return pixel == 0; }))
      << "the track screen is drawn after the splash";
  EXPECT_EQ(studio.Close(), 0);
  EXPECT_FALSE(window.IsOpen());
  // Read after Close has joined the studio's thread, so nothing else is changing g_Studio.
  EXPECT_FALSE(g_Studio.IsActive());
}

TEST(Studio, ASecondStartBringsTheRunningCopyToTheFrontAndRedraws) {
  std::string name = InstanceName("second");
  RunningStudio studio(name);
  CHeadlessWindow& window = studio.Window();
  // A first frame shows that the studio is up, so the claim below comes second.
  ASSERT_TRUE(WaitFor([&] { return window.PresentCount() > 0; }));

  CSingleInstance second;
  EXPECT_EQ(second.ClaimDirectory(name.c_str()), CSingleInstance::Claim::AnotherRunning);
  EXPECT_TRUE(WaitFor([&] { return window.FrontRequests() == 1; }));
  int before = window.PresentCount();
  EXPECT_TRUE(WaitFor([&] { return window.PresentCount() > before; }));
  EXPECT_EQ(studio.Close(), 0);
}

TEST(Studio, ExitSaysOnStderrWhenThePreferencesCannotBeSaved) {
  char saved[kMaxPath];
  snprintf(saved, sizeof saved, "%s", g_ProgramDir);
  struct Case {
    std::string folder;
    bool fails;
  } cases[] = {{"/nonexistent-folder-for-prefs", true}, {testing::TempDir(), false}};
  // Checks inside the loop are EXPECTs, which carry on after a failure, so the folder is put back
  // below.
  for (const Case& c : cases) {
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", c.folder.c_str());
    testing::internal::CaptureStderr();
    g_Studio.Exit();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("the preferences could not be saved to " + c.folder + "/PREFS.DAT") != std::string::npos,
              c.fails)
        << said;
  }
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", saved);
}
