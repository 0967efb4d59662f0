#include "audio/MixWorkers.h"

#include <algorithm>

namespace {

// Polls before a helper sleeps: a few hundred microseconds, longer than the
// gap between the blocks of a render.
constexpr int kPolls = 10000;
// Polls while the last items finish before the caller yields its processor.
constexpr int kWaitSpins = 200;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

int CMixWorkers::Processors() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

bool CMixWorkers::Start(int threads) {
  Stop();
  m_Quit.store(false, std::memory_order_relaxed);
  const int count = std::clamp(threads, 1, kMaxThreads) - 1;
  for (int i = 0; i < count; ++i) {
    try {
      m_Threads[i] = std::thread(&CMixWorkers::WorkerLoop, this);
    } catch (...) {
      Stop();
      return false;
    }
    m_Count = i + 1;
  }
  return true;
}

void CMixWorkers::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Quit.store(true, std::memory_order_seq_cst);
  }
  m_Wake.notify_all();
  for (int i = 0; i < m_Count; ++i) m_Threads[i].join();
  m_Count = 0;
}

void CMixWorkers::TakeItems(uint32_t number) {
  uint64_t claim = m_Claim.load(std::memory_order_acquire);
  for (;;) {
    const int items = static_cast<int>((claim >> 16) & 0xFFFF);
    const int next = static_cast<int>(claim & 0xFFFF);
    if (static_cast<uint32_t>(claim >> 32) != number || next >= items) return;
    if (!m_Claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    // The job cannot change while one of its items is unfinished.
    m_Job(m_Context, next);
    m_Pending.fetch_sub(1, std::memory_order_acq_rel);
    claim = m_Claim.load(std::memory_order_acquire);
  }
}

void CMixWorkers::Run(Job job, void* context, int items) {
  items = std::min(items, kMaxItems);
  if (items <= 0) return;
  if (m_Count == 0) {
    for (int item = 0; item < items; ++item) job(context, item);
    return;
  }
  // Every item of the previous job has finished, so no helper is running one
  // while these change.
  m_Job = job;
  m_Context = context;
  const uint32_t number = ++m_Number;
  m_Pending.store(items, std::memory_order_relaxed);
  m_Claim.store(Claim(number, items, 0), std::memory_order_seq_cst);
  // Only as many sleepers as there are items for are woken.
  const int sleepers = m_Sleepers.load(std::memory_order_seq_cst);
  if (sleepers > 0) {
    { std::lock_guard<std::mutex> guard(m_Mutex); }
    for (int i = std::min(sleepers, items - 1); i > 0; --i) m_Wake.notify_one();
  }
  TakeItems(number);
  // A helper still on an item may have lost its processor: after a short
  // while the wait gives this one up, so that a busy machine runs it sooner.
  for (int spin = 0; m_Pending.load(std::memory_order_acquire) != 0; ++spin) {
    if (spin < kWaitSpins)
      Pause();
    else
      std::this_thread::yield();
  }
}

void CMixWorkers::WorkerLoop() {
  uint32_t seen = static_cast<uint32_t>(m_Claim.load(std::memory_order_acquire) >> 32);
  for (;;) {
    uint32_t number = seen;
    for (int poll = 0; poll < kPolls && number == seen; ++poll) {
      if (poll % 64 == 63)
        std::this_thread::yield();  // a busy machine may want the processor back
      else
        Pause();
      number = static_cast<uint32_t>(m_Claim.load(std::memory_order_acquire) >> 32);
    }
    if (number == seen) {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
      while ((number = static_cast<uint32_t>(m_Claim.load(std::memory_order_seq_cst) >> 32)) == seen &&
             !m_Quit.load(std::memory_order_seq_cst))
        m_Wake.wait(lock);
      m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    if (m_Quit.load(std::memory_order_acquire)) return;
    TakeItems(number);
    seen = number;
  }
}
