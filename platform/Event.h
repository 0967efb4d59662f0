#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

// An auto-reset event: Set releases one waiter (or the next one to wait) and
// the event clears itself when a wait succeeds.
class CEvent {
public:
  void Set();
  void Reset();
  // Waits up to timeoutMs (kInfinite waits for ever); true when the event was set.
  bool Wait(uint32_t timeoutMs);

  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

private:
  std::mutex m_Mutex;
  std::condition_variable m_Condition;
  bool m_Signalled = false;
};
