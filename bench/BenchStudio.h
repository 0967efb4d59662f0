#pragma once
// The whole studio on the headless window for benchmarks: started once in a
// folder of its own with the bundled songs and patches, work run on its own
// thread and waited for.
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/Studio.h"
#include "app/StudioCall.h"
#include "app/StudioMain.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"

class CBenchStudio {
public:
  explicit CBenchStudio(const char* openSong = "songs/demo.song") {
    char pattern[] = "/tmp/quavrion-bench-XXXXXX";
    m_Folder = mkdtemp(pattern);
    std::string here = __FILE__;
    std::string root = here.substr(0, here.rfind('/')) + "/..";
    std::error_code ignored;
    for (const char* sub : {"patches", "songs"})
      std::filesystem::copy(root + "/" + sub, m_Folder + "/" + sub, std::filesystem::copy_options::recursive, ignored);
    if (openSong) m_Song = m_Folder + "/" + openSong;
    StudioStart start;
    start.window = &m_Window;
    m_Name = "bench-" + std::to_string(getpid());
    start.instanceName = m_Name.c_str();
    start.programDir = m_Folder.c_str();
    start.options.showSplash = false;
    start.options.openFile = m_Song.empty() ? nullptr : m_Song.c_str();
    m_Thread = std::thread([start] { RunStudio(start); });
    while (m_Window.PresentCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CBenchStudio() {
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
  const std::string& Folder() const { return m_Folder; }

private:
  std::string m_Folder, m_Song, m_Name;
  CHeadlessWindow m_Window;
  std::thread m_Thread;
};
