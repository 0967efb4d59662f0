#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Where the threads of an offline render wait for each other: a waiter
// polls for about as long as it was told the wait should take (a block's
// work, say), then sleeps until the thread it waits for calls Wake, so that
// a long wait gives the processor to threads with work. Wake costs a fence
// and a load while nobody sleeps.
class CWaitPoint {
public:
  // Returns once ready() holds; ready reads atomics that other threads
  // change before they call Wake.
  template <typename Ready>
  void Wait(Ready ready, int64_t pollNanoseconds) {
    if (!Poll(ready, pollNanoseconds)) Sleep(ready);
  }
  // Polls ready() for about that long; true once it holds.
  template <typename Ready>
  static bool Poll(Ready ready, int64_t pollNanoseconds) {
#if defined(__SANITIZE_THREAD__)
    pollNanoseconds = 0;  // under the race checker the threads outnumber the processors
#endif
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::nanoseconds(pollNanoseconds);
    for (;;) {
      for (int k = 0; k < 16; ++k) {
        if (ready()) return true;
        Pause();
      }
      if (Clock::now() >= until) return ready();
    }
  }
  // Sleeps until ready() holds.
  template <typename Ready>
  void Sleep(Ready ready) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
    Fence();
    // The timeout only bounds the harm of a wake that never comes.
    while (!ready()) m_Wake.wait_for(lock, std::chrono::milliseconds(2));
    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
  }
  // After a change that may make a sleeper's ready() hold: whether one may
  // be asleep (then Wake it), at the cost of a fence and a load.
  bool Sleeping() {
    Fence();
    return m_Sleepers.load(std::memory_order_relaxed) != 0;
  }
  void Wake() {
    if (!Sleeping()) return;
    { std::lock_guard<std::mutex> guard(m_Mutex); }
    m_Wake.notify_all();
  }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

private:
  // Orders this thread's stores before its later loads, on both sides of a
  // sleep. The race checker knows no fences: there a read-modify-write of
  // the count stands in (slower, as it takes the count's line).
  void Fence() {
#if defined(__SANITIZE_THREAD__)
    m_Sleepers.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
  }

  std::atomic<int> m_Sleepers{0};
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
};
