#pragma once
#include <cstdint>

// Per-thread message queues, in the manner of a window system's thread
// messages: any thread may post to a thread by its id, and only the owner
// takes messages out. A queue holds a fixed number of messages, so posting
// and taking never allocate once the queue exists.

using ThreadId = uint32_t;

struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Message numbers the program relies on.
constexpr uint32_t MSG_QUIT = 0x0012;
constexpr uint32_t MSG_WAVE_OUT_DONE = 957;  // lParam: the played block's header
constexpr uint32_t MSG_REDRAW_REQUEST = 1124;

// The calling thread's id; stable for the thread's life.
ThreadId GetCurrentThreadId();
// Makes sure the calling thread has a queue (threads also get one on first use).
void EnsureThreadQueue();
// False when the thread has no queue or its queue is full.
bool PostThreadMessage(ThreadId thread, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Takes the next message of the calling thread's queue without waiting.
bool PeekThreadMessage(Message* out);
// Waits up to timeoutMs for a message of the calling thread's queue.
bool WaitThreadMessage(Message* out, uint32_t timeoutMs);
// Forgets the calling thread's queue and the messages still in it.
void DestroyThreadQueue();

namespace platform_detail {
// Used by CThread so that a new thread's id is known before it first runs.
ThreadId AllocateThreadId();
void AdoptThreadId(ThreadId id);
// Creates the queue of a thread that has not run yet.
void CreateQueueFor(ThreadId id);
}  // namespace platform_detail
