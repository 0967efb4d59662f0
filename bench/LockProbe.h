#pragma once
// A thread standing in for the mixing thread: it takes and leaves the audio
// lock over and over and keeps the longest it had to wait, so a benchmark
// sees whether the work it times ever holds the mixer back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "audio/AudioLock.h"

class CLockProbe {
public:
  CLockProbe() : m_Thread([this] { Run(); }) {}
  ~CLockProbe() {
    m_Stop = true;
    m_Thread.join();
  }
  double MaxWaitMs() const { return m_MaxWaitNs.load() / 1e6; }

private:
  void Run() {
    while (!m_Stop) {
      const auto t0 = std::chrono::steady_clock::now();
      g_AudioLock.Enter();
      const auto t1 = std::chrono::steady_clock::now();
      g_AudioLock.Leave();
      const int64_t wait = std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
      if (wait > m_MaxWaitNs.load()) m_MaxWaitNs = wait;
      std::this_thread::yield();
    }
  }
  std::atomic<bool> m_Stop{false};
  std::atomic<int64_t> m_MaxWaitNs{0};
  std::thread m_Thread;
};
