#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A fixed pool of threads that help the thread running a job with its items:
// an offline render uses it to render the channel strips of a block side by
// side. The threads are made by Start; running a job allocates nothing. The
// calling thread takes items too and the job ends when every item is done,
// so a helper that the system has not scheduled never holds a block up.
// Between jobs a helper polls briefly (the next block usually follows at
// once) and then sleeps. Not for the live studio, which keeps its one mixing
// thread.
class CMixWorkers {
public:
  static constexpr int kMaxThreads = 16;
  static constexpr int kMaxItems = 0xFFFF;
  using Job = void (*)(void* context, int item);

  CMixWorkers() = default;
  ~CMixWorkers() { Stop(); }
  CMixWorkers(const CMixWorkers&) = delete;
  CMixWorkers& operator=(const CMixWorkers&) = delete;

  // `threads` counts the caller's own thread, so 1 starts none; at most
  // kMaxThreads. False (and no pool) when a thread cannot be made.
  bool Start(int threads);
  void Stop();
  // Threads that take part in a job, the caller's included (1 when stopped).
  int Threads() const { return m_Count + 1; }

  // Calls job(context, item) once for every item in [0, items) (at most
  // kMaxItems), spread over the pool and the calling thread, and returns when
  // all have returned. One job at a time, always from the same thread.
  void Run(Job job, void* context, int items);

  // The number of processors this machine offers, at least 1.
  static int Processors();

private:
  // The job's claim word: its number in the high 32 bits, the item count and
  // the next item to take in 16 bits each. A helper takes an item only with
  // the number it saw, so one that wakes late cannot take from a later job.
  static uint64_t Claim(uint32_t job, int items, int next) {
    return (uint64_t{job} << 32) | (static_cast<uint64_t>(items) << 16) | static_cast<uint64_t>(next);
  }
  void WorkerLoop();
  // Takes and runs items of job `number` until none is left.
  void TakeItems(uint32_t number);

  std::thread m_Threads[kMaxThreads];
  int m_Count = 0;  // helpers made
  std::atomic<uint64_t> m_Claim{0};
  std::atomic<int> m_Pending{0};  // items of the current job not yet finished
  std::atomic<int> m_Sleepers{0};
  std::atomic<bool> m_Quit{false};
  uint32_t m_Number = 0;  // the current job's
  Job m_Job = nullptr;
  void* m_Context = nullptr;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
};
