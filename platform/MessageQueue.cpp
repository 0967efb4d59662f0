/*
 * Gives each thread a fixed ring of messages, found by thread id through a registry. Posting looks
 * up the queue under the registry lock, then fills the ring under the queue's own lock and wakes a
 * waiter. The owner reaches its queue through a thread-local pointer set on first use. Shared
 * ownership keeps a queue alive for a poster that found it just before DestroyThreadQueue erased
 * it.
 */
#include "platform/MessageQueue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr size_t kQueueCapacity = 1024;

struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::array<Message, kQueueCapacity> ring;
  size_t head = 0;
  size_t count = 0;
};

std::atomic<ThreadId> g_NextId{1};
std::mutex g_RegistryMutex;
// Never destroyed: a thread still running while the process exits (an audio
// device's, say) may post after static destructors have run.
std::map<ThreadId, std::shared_ptr<Queue>>& Registry() {
  static auto* registry = new std::map<ThreadId, std::shared_ptr<Queue>>;
  return *registry;
}

// 0 means no id yet; allocation starts at 1.
thread_local ThreadId t_Id = 0;
thread_local std::shared_ptr<Queue> t_Queue;

std::shared_ptr<Queue> FindQueue(ThreadId id) {
  std::lock_guard<std::mutex> guard(g_RegistryMutex);
  auto found = Registry().find(id);
  return found == Registry().end() ? nullptr : found->second;
}

Queue& OwnQueue() {
  if (!t_Queue) EnsureThreadQueue();
  return *t_Queue;
}

// The caller must hold the queue's mutex; an empty queue leaves out untouched.
bool TakeLocked(Queue& queue, Message* out) {
  if (queue.count == 0) return false;
  *out = queue.ring[queue.head];
  queue.head = (queue.head + 1) % kQueueCapacity;
  --queue.count;
  return true;
}

}  // namespace

namespace platform_detail {
ThreadId AllocateThreadId() { return g_NextId.fetch_add(1); }
// Must run on the new thread before it asks for its id, or it would allocate another and miss the
// queue made for it.
void AdoptThreadId(ThreadId id) { t_Id = id; }
void CreateQueueFor(ThreadId id) {
  std::lock_guard<std::mutex> guard(g_RegistryMutex);
  auto& slot = Registry()[id];
  if (!slot) slot = std::make_shared<Queue>();
}
}  // namespace platform_detail

ThreadId GetCurrentThreadId() {
  if (t_Id == 0) t_Id = platform_detail::AllocateThreadId();
  return t_Id;
}

void EnsureThreadQueue() {
  if (t_Queue) return;
  auto queue = std::make_shared<Queue>();
  ThreadId id = GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(g_RegistryMutex);
  auto& slot = Registry()[id];
  if (!slot) slot = queue;  // a queue made for this id before the thread ran
  t_Queue = slot;
}

bool PostThreadMessage(ThreadId thread, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::shared_ptr<Queue> queue = FindQueue(thread);
  if (!queue) return false;
  {
    std::lock_guard<std::mutex> guard(queue->mutex);
    if (queue->count == kQueueCapacity) return false;
    // The free slot lies count places past head, wrapping round: head 1022 and count 5 give slot
    // 3.
    queue->ring[(queue->head + queue->count) % kQueueCapacity] = Message{message, wParam, lParam};
    ++queue->count;
  }
  queue->ready.notify_one();
  return true;
}

bool PeekThreadMessage(Message* out) {
  Queue& queue = OwnQueue();
  std::lock_guard<std::mutex> guard(queue.mutex);
  return TakeLocked(queue, out);
}

bool WaitThreadMessage(Message* out, uint32_t timeoutMs) {
  Queue& queue = OwnQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  // The predicate absorbs spurious wake-ups; after a timeout TakeLocked finds the ring empty and
  // returns false.
  queue.ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return queue.count > 0; });
  return TakeLocked(queue, out);
}

void DestroyThreadQueue() {
  if (!t_Queue) return;
  std::lock_guard<std::mutex> guard(g_RegistryMutex);
  // The id survives, so a later use registers a fresh queue under it.
  Registry().erase(GetCurrentThreadId());
  t_Queue.reset();
}
