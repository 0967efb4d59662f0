#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/MessageQueue.h"

// A piece of work another thread hands to the studio's own thread, posted as
// MSG_STUDIO_CALL with the call's address as lParam: the studio runs it in
// turn with its other messages, also while a popup or dialog is open. The
// test harness reads and changes the studio's state this way without racing
// it; the poster keeps the call alive until it has run.
constexpr uint32_t MSG_STUDIO_CALL = 1300;

struct StudioCall {
  void (*function)(void* context) = nullptr;
  void* context = nullptr;
  void Run() {
    if (function) function(context);
  }
};

// Hands work to the studio's thread and waits until it has run there. Never
// from the studio's own thread (it would wait for itself).
template <typename Work>
void RunOnStudioThread(ThreadId studio, Work& work) {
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
  PostThreadMessage(studio, MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&call));
  std::unique_lock<std::mutex> lock(context.mutex);
  context.done.wait(lock, [&] { return context.finished; });
}
