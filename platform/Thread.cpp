/*
 * Runs an entry function on a std::thread that first waits until Resume sets m_Resumed. The
 * creator allocates the id and queue, the new thread adopts them, and the entry's result comes
 * back through m_Result. Joining resumes first, because a thread still suspended would never end.
 */
#include "platform/Thread.h"

#include <pthread.h>
#include <sched.h>

CThread::~CThread() {
  if (m_Thread.joinable()) {
    Resume();
    m_Thread.join();
  }
}

bool CThread::CreateSuspended(Entry entry, void* parameter) {
  if (m_Thread.joinable()) return false;
  m_Resumed = false;
  m_Id = platform_detail::AllocateThreadId();
  platform_detail::CreateQueueFor(m_Id);
  m_Thread = std::thread(&CThread::Run, this, entry, parameter);
  return true;
}

void CThread::Run(Entry entry, void* parameter) {
  platform_detail::AdoptThreadId(m_Id);
  EnsureThreadQueue();
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate also covers a Resume that came before this wait.
    m_ResumeSignal.wait(lock, [this] { return m_Resumed; });
  }
  m_Result.store(entry(parameter));
  DestroyThreadQueue();
}

void CThread::Resume() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Resumed = true;
  }
  m_ResumeSignal.notify_all();
}

bool CThread::RaisePriority() {
  if (!m_Thread.joinable()) return false;
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(m_Thread.native_handle(), SCHED_FIFO, &param) == 0;
}

int CThread::Join() {
  if (m_Thread.joinable()) {
    Resume();
    m_Thread.join();
  }
  return m_Result.load();
}
