/*
 * Lets one thread wake another through a flag guarded by a mutex; several Set calls before a wait
 * count as one.
 */
#include "platform/Event.h"

#include <chrono>

void CEvent::Set() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Signalled = true;
  }
  m_Condition.notify_one();
}

void CEvent::Reset() {
  std::lock_guard<std::mutex> guard(m_Mutex);
  m_Signalled = false;
}

bool CEvent::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_Mutex);
  auto ready = [this] { return m_Signalled; };
  if (timeoutMs == kInfinite) {
    m_Condition.wait(lock, ready);
  } else if (!m_Condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return false;
  }
  // Still under the lock, so no second waiter can take the same signal.
  m_Signalled = false;
  return true;
}
