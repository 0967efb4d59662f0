#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/MessageQueue.h"

// A thread that is created suspended: its id (and message queue) exist at
// once, so others can post to it, but its entry runs only after Resume.
class CThread {
public:
  using Entry = int (*)(void* parameter);

  CThread() = default;
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  bool CreateSuspended(Entry entry, void* parameter);
  void Resume();
  // Raises the thread above normal priority where the system allows it;
  // false when it does not (the thread then runs at normal priority).
  bool RaisePriority();
  // Waits for the entry to return; gives its result.
  int Join();
  bool IsCreated() const { return m_Thread.joinable(); }
  ThreadId GetId() const { return m_Id; }

private:
  void Run(Entry entry, void* parameter);

  std::thread m_Thread;
  ThreadId m_Id = 0;
  std::mutex m_Mutex;
  std::condition_variable m_ResumeSignal;
  bool m_Resumed = false;
  std::atomic<int> m_Result{0};
};
