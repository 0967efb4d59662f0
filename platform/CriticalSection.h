#pragma once
#include <mutex>

// A recursive lock: the thread that holds it may enter it again.
class CCriticalSection {
public:
  void Enter() { m_Mutex.lock(); }
  void Leave() { m_Mutex.unlock(); }
  bool TryEnter() { return m_Mutex.try_lock(); }

private:
  std::recursive_mutex m_Mutex;
};

// Holds a critical section for the lifetime of the guard.
class CLockGuard {
public:
  explicit CLockGuard(CCriticalSection& section) : m_Section(section) { m_Section.Enter(); }
  ~CLockGuard() { m_Section.Leave(); }
  CLockGuard(const CLockGuard&) = delete;
  CLockGuard& operator=(const CLockGuard&) = delete;

private:
  CCriticalSection& m_Section;
};
