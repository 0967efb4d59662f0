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
    struct Context {
      Work* work;
      std::mutex mutex;
      std::condition_variable done;
      bool finished = false;
    } context{&work, {}, {}, false};
    StudioCall call;
    call.context = &context;
    call.function = [](void* raw) {
      auto* c = static_cast<Context*>(raw);
      (*c->work)();
      std::lock_guard<std::mutex> guard(c->mutex);
      c->finished = true;
      c->done.notify_all();
    };
    PostThreadMessage(m_Window.OwnerThread(), MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&call));
    std::unique_lock<std::mutex> lock(context.mutex);
    context.done.wait(lock, [&] { return context.finished; });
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
