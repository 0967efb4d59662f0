#pragma once
#include <mutex>

// A recursive lock: the thread that holds it may enter it again.
class CCriticalSection {
public:
  void Enter() {
    if (t_Borrowed != this) m_Mutex.lock();
  }
  void Leave() {
    if (t_Borrowed != this) m_Mutex.unlock();
  }
  bool TryEnter() { return t_Borrowed == this || m_Mutex.try_lock(); }

private:
  friend class CBorrowedLock;
  // The lock this thread works under on its holder's behalf (see CBorrowedLock).
  inline static thread_local const CCriticalSection* t_Borrowed = nullptr;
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

// For a helper thread doing part of the work of the lock's holder, who holds
// it throughout and waits for the helper before it leaves: within the scope,
// Enter and Leave on this thread pass at once, as they would on the holder's.
// Every other thread still waits for the holder. The helpers must not share
// what the lock guards among themselves.
class CBorrowedLock {
public:
  explicit CBorrowedLock(const CCriticalSection& section) : m_Previous(CCriticalSection::t_Borrowed) {
    CCriticalSection::t_Borrowed = &section;
  }
  ~CBorrowedLock() { CCriticalSection::t_Borrowed = m_Previous; }
  CBorrowedLock(const CBorrowedLock&) = delete;
  CBorrowedLock& operator=(const CBorrowedLock&) = delete;

private:
  const CCriticalSection* m_Previous;
};
