#include "audio/MixWorkers.h"

#include <algorithm>

namespace {

#if defined(__SANITIZE_THREAD__)
// Under the race checker every poll is slow and the threads outnumber the
// processors: a helper sleeps at once rather than crowd out the ones at work.
constexpr int kPolls = 0;
#else
// Polls before a helper sleeps: a few hundred microseconds, longer than the
// gap between the blocks of a render.
constexpr int kPolls = 10000;
#endif
// Polls while the last items finish before the caller yields its processor.
constexpr int kWaitSpins = 200;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

uint32_t NumberOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
int ItemsOf(uint64_t word) { return static_cast<int>(word & 0x7FFFFFFFu); }

}  // namespace

void CMixWorkers::Backoff(int step) {
  if (step < kWaitSpins)
    Pause();
  else
    std::this_thread::yield();
}

int CMixWorkers::Processors() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

bool CMixWorkers::Start(int threads) {
  Stop();
  m_Quit.store(false, std::memory_order_relaxed);
  const int count = std::clamp(threads, 1, kMaxThreads) - 1;
  // The job before any the helpers are to take, fixed now: a helper that
  // starts late must still take the first job.
  const uint32_t seen = NumberOf(m_Word.load(std::memory_order_relaxed));
  for (int i = 0; i < count; ++i) {
    try {
      m_Threads[i] = std::thread(&CMixWorkers::WorkerLoop, this, i + 1, seen);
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

bool CMixWorkers::Claim(int item, uint32_t number) {
  std::atomic<uint32_t>& taken = m_Taken[item].taken;
  uint32_t last = taken.load(std::memory_order_relaxed);
  // Job numbers only grow (wrapping after billions of blocks), so "older
  // than this job" is a signed difference.
  while (static_cast<int32_t>(last - number) < 0)
    if (taken.compare_exchange_weak(last, number, std::memory_order_acq_rel, std::memory_order_relaxed)) return true;
  return false;
}

void CMixWorkers::TakeItems(uint64_t word, int index) {
  const uint32_t number = NumberOf(word);
  const int items = ItemsOf(word);
  // A posted job is the helpers' alone: helper 1 comes first.
  int threads = Threads();
  if (!(word & kCallerTakes)) {
    threads = m_Count;
    index -= 1;
  }
  auto run = [&](int item) {
    if (!Claim(item, number)) return;
    // The job cannot change while one of its items is unfinished.
    m_Job(m_Context, item);
    m_Pending.fetch_sub(1, std::memory_order_acq_rel);
  };
  for (int item = index; item < items; item += threads) run(item);
  // Then every item outside this thread's share, starting beside it. A
  // posted job may have fewer items than the pool has helpers, and only as
  // many helpers as items are woken: each must be able to run any item, its
  // own index's remainder too, or an item that every woken helper skips is
  // never run and End waits forever.
  for (int k = 0; k < items; ++k) {
    const int item = (index + k) % items;
    if (item % threads != index) run(item);
  }
}

void CMixWorkers::Begin(Job job, void* context, int items) {
  if (!RunAlone(job, context, &items)) TakeItems(Publish(job, context, items, true), 0);
}

void CMixWorkers::Post(Job job, void* context, int items) {
  if (!RunAlone(job, context, &items)) Publish(job, context, items, false);
}

bool CMixWorkers::RunAlone(Job job, void* context, int* items) {
  *items = std::min(*items, kMaxItems);
  if (*items <= 0) return true;
  if (m_Count > 0) return false;
  for (int item = 0; item < *items; ++item) job(context, item);
  return true;
}

uint64_t CMixWorkers::Publish(Job job, void* context, int items, bool callerTakes) {
  // Every item of the previous job has finished, so no helper is running one
  // while these change.
  m_Job = job;
  m_Context = context;
  const uint64_t word = JobWord(++m_Number, items, callerTakes);
  m_Pending.store(items, std::memory_order_relaxed);
  m_Word.store(word, std::memory_order_seq_cst);
  // Only as many sleepers as there are items for are woken.
  const int sleepers = m_Sleepers.load(std::memory_order_seq_cst);
  if (sleepers > 0) {
    { std::lock_guard<std::mutex> guard(m_Mutex); }
    const int wanted = callerTakes ? items - 1 : items;
    for (int i = std::min(sleepers, wanted); i > 0; --i) m_Wake.notify_one();
  }
  return word;
}

void CMixWorkers::End() {
  // A helper still on an item may have lost its processor.
  for (int step = 0; m_Pending.load(std::memory_order_acquire) != 0; ++step) Backoff(step);
}

void CMixWorkers::WorkerLoop(int index, uint32_t seen) {
  for (;;) {
    uint64_t word = m_Word.load(std::memory_order_acquire);
    for (int poll = 0; poll < kPolls && NumberOf(word) == seen; ++poll) {
      if (poll % 64 == 63)
        std::this_thread::yield();  // a busy machine may want the processor back
      else
        Pause();
      word = m_Word.load(std::memory_order_acquire);
    }
    if (NumberOf(word) == seen) {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
      while (NumberOf(word = m_Word.load(std::memory_order_seq_cst)) == seen && !m_Quit.load(std::memory_order_seq_cst))
        m_Wake.wait(lock);
      m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    if (m_Quit.load(std::memory_order_acquire)) return;
    TakeItems(word, index);
    seen = NumberOf(word);
  }
}
