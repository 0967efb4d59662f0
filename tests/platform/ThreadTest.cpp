/*
 * Runs a worker thread that echoes messages back to its creator, to check the queue's life from
 * creation to join. Messages are posted while the worker is still suspended, and the replies must
 * come back in posting order after it resumes.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace {
std::atomic<int> g_Runs{0};

// Answers each message with its wParam + 1 until MSG_QUIT.
int Echo(void* parameter) {
  // Points at a local of the test, which stays alive because the test joins the thread before
  // returning.
  ThreadId reply = *static_cast<ThreadId*>(parameter);
  g_Runs.fetch_add(1);
  Message message;
  for (;;) {
    if (!WaitThreadMessage(&message, 1000)) continue;
    if (message.message == MSG_QUIT) return 7;
    PostThreadMessage(reply, message.message, message.wParam + 1, message.lParam);
  }
}
}  // namespace

TEST(Thread, CreatedSuspendedTakesMessagesBeforeItRunsAndAnswersInOrder) {
  // Echo posts its replies to this thread, so its queue must exist before the worker runs.
  EnsureThreadQueue();
  ThreadId self = GetCurrentThreadId();
  CThread thread;
  ASSERT_TRUE(thread.CreateSuspended(&Echo, &self));
  ASSERT_NE(thread.GetId(), 0u);
  // Its queue exists before it runs.
  for (uintptr_t i = 0; i < 5; ++i) EXPECT_TRUE(PostThreadMessage(thread.GetId(), MSG_WAVE_OUT_DONE, i * 10, 0));
  SleepMs(20);
  EXPECT_EQ(g_Runs.load(), 0) << "suspended";
  thread.RaisePriority();  // may be refused without the right; the thread runs either way
  thread.Resume();
  for (uintptr_t i = 0; i < 5; ++i) {
    Message message;
    ASSERT_TRUE(WaitThreadMessage(&message, 5000));
    EXPECT_EQ(message.message, MSG_WAVE_OUT_DONE);
    EXPECT_EQ(message.wParam, i * 10 + 1);
  }
  // Posted after all five replies are in, so quitting cannot cut any off.
  PostThreadMessage(thread.GetId(), MSG_QUIT, 0, 0);
  EXPECT_EQ(thread.Join(), 7);
  EXPECT_FALSE(PostThreadMessage(thread.GetId(), MSG_QUIT, 0, 0)) << "its queue ends with it";
}
