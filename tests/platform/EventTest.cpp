/*
 * Checks that an event holds at most one signal, which a successful wait uses up.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Clock.h"

TEST(Event, ResetsItselfWhenAWaitSucceeds) {
  CEvent event;
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Set();  // still one signal
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Reset();
  uint32_t start = GetTickCount();
  EXPECT_FALSE(event.Wait(30));
  EXPECT_GE(GetTickCount() - start, 29u);
}

TEST(Event, ReleasesAWaiterOnAnotherThread) {
  CEvent ready, done;
  std::thread waiter([&] {
    ready.Set();
    if (done.Wait(CEvent::kInfinite)) ready.Set();
  });
  ASSERT_TRUE(ready.Wait(5000));
  done.Set();
  // The first signal was used up above, so this one proves that the waiter woke on done.
  EXPECT_TRUE(ready.Wait(5000));
  waiter.join();
}
