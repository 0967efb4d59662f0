#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A fixed pool of threads that help the thread running a job with its items:
// an offline render uses it to render the channel strips of a block side by
// side. The threads are made by Start; running a job allocates nothing.
//
// Thread t (the caller is 0, the helpers 1..) takes items t, t + Threads(),
// ... first, so that from block to block the same strips run on the same
// processor and find their state in its cache; then it takes whatever is
// left. The calling thread takes items too and the job ends when every item
// is done, so a helper that the system has not scheduled never holds a block
// up. Between jobs a helper polls briefly (the next block usually follows at
// once) and then sleeps. Not for the live studio, which keeps its one mixing
// thread.
class CMixWorkers {
public:
  static constexpr int kMaxThreads = 16;
  static constexpr int kMaxItems = 128;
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
  void Run(Job job, void* context, int items) {
    Begin(job, context, items);
    End();
  }
  // Run in two halves: Begin hands the job out and returns once the calling
  // thread has run its share and every item has been taken, so that it can
  // use the results of the items that are done (the job's own flags tell it
  // which) while the others finish; End waits for the rest. Every Begin is
  // followed by an End before the next.
  void Begin(Job job, void* context, int items);
  void End();
  // Hands the job to the helpers alone and returns at once, so that the
  // calling thread can do other work meanwhile; End waits for it. Needs a
  // helper (Threads() > 1).
  void Post(Job job, void* context, int items);

  // One step of a wait for another thread of the pool: spins for the first
  // steps, then gives the processor up, so that a busy machine runs the
  // thread waited for sooner.
  static void Backoff(int step);

  // The number of processors this machine offers, at least 1.
  static int Processors();

private:
  // The job word: the job's number in the high 32 bits, then whether the
  // calling thread takes items, then the item count.
  static constexpr uint64_t kCallerTakes = uint64_t{1} << 31;
  static uint64_t JobWord(uint32_t number, int items, bool callerTakes) {
    return (uint64_t{number} << 32) | (callerTakes ? kCallerTakes : 0) | static_cast<uint32_t>(items);
  }
  // Holds `items` to kMaxItems; true when the job is done already: nothing
  // to do, or no helpers, so the caller ran every item.
  bool RunAlone(Job job, void* context, int* items);
  // Hands a job out and returns its word.
  uint64_t Publish(Job job, void* context, int items, bool callerTakes);
  // `seen`: the number of the last job before the helper was made.
  void WorkerLoop(int index, uint32_t seen);
  // Runs the items of job `word` that thread `index` can still claim.
  void TakeItems(uint64_t word, int index);
  // True when this thread claimed `item` for job `number`: each item holds
  // the number of the last job that took it, and a helper that woke late
  // (with an older number) can never take an item of a later job.
  bool Claim(int item, uint32_t number);

  struct alignas(64) ItemFlag {
    std::atomic<uint32_t> taken{0};
  };

  std::thread m_Threads[kMaxThreads];
  int m_Count = 0;  // helpers made
  alignas(64) std::atomic<uint64_t> m_Word{0};
  alignas(64) std::atomic<int> m_Pending{0};  // items of the current job not yet finished
  std::atomic<int> m_Sleepers{0};
  std::atomic<bool> m_Quit{false};
  uint32_t m_Number = 0;  // the current job's
  Job m_Job = nullptr;
  void* m_Context = nullptr;
  ItemFlag m_Taken[kMaxItems];
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
};
