#pragma once
// The whole studio on the headless window for benchmarks: one per run, on a
// thread of its own (its main thread), with the demo song open; work is
// handed to that thread and timed there.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/Studio.h"
#include "app/StudioCall.h"
#include "app/StudioMain.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"

// One studio for the whole benchmark run.
class BenchStudio {
public:
  BenchStudio() {
    char pattern[] = "/tmp/quavrion-bench-XXXXXX";
    m_Folder = mkdtemp(pattern);
    std::string here = __FILE__;
    std::string root = here.substr(0, here.rfind('/')) + "/..";
    std::error_code ignored;
    std::filesystem::copy(root + "/patches", m_Folder + "/patches", std::filesystem::copy_options::recursive, ignored);
    std::filesystem::copy(root + "/songs", m_Folder + "/songs", std::filesystem::copy_options::recursive, ignored);
    m_Song = m_Folder + "/songs/demo.song";
    StudioStart start;
    start.window = &m_Window;
    m_Name = "bench-" + std::to_string(getpid());
    start.instanceName = m_Name.c_str();
    start.programDir = m_Folder.c_str();
    start.options.showSplash = false;
    start.options.openFile = m_Song.c_str();
    m_Thread = std::thread([start] { RunStudio(start); });
    while (m_Window.PresentCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BenchStudio() {
    m_Window.InjectClose();
    m_Thread.join();
    std::filesystem::remove_all(m_Folder);
  }

  // Runs work on the studio's thread and waits for it.
  template <typename Work>
  void Run(Work work) {
    RunOnStudioThread(m_Window.OwnerThread(), work);
  }
  // The mean time of a frame of the current screen, over `frames` frames
  // drawn on the studio's thread.
  double FrameSeconds(int frames = 100) {
    double seconds = 0;
    Run([&] {
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; ++i) g_Studio.DrawFrame();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    });
    return seconds;
  }
  CHeadlessWindow& Window() { return m_Window; }

private:
  std::string m_Folder, m_Song, m_Name;
  CHeadlessWindow m_Window;
  std::thread m_Thread;
};

// The run's studio, started on first use.
inline BenchStudio& Studio() {
  static BenchStudio studio;
  return studio;
}
