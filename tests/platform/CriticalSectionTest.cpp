/*
 * Checks that a lock entered twice by one thread stays closed to another until it has been left
 * twice.
 */
#include "platform/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Event.h"

TEST(CriticalSection, TheHolderEntersAgainAndOthersWaitUntilTheLastLeave) {
  CCriticalSection section;
  CEvent tried;
  std::atomic<bool> otherGotIt{false};
  section.Enter();
  section.Enter();  // recursive
  std::thread other([&] {
    otherGotIt = section.TryEnter();
    // Set after TryEnter, so the main thread checks the flag once the attempt has been made, while
    // it still holds the lock.
    tried.Set();
    if (!otherGotIt) {
      section.Enter();
      otherGotIt = true;
    }
    section.Leave();
  });
  ASSERT_TRUE(tried.Wait(5000));
  EXPECT_FALSE(otherGotIt);
  section.Leave();
  EXPECT_FALSE(otherGotIt) << "still held once";
  {
    CLockGuard guard(section);  // entering again while held is fine
  }
  section.Leave();
  other.join();
  EXPECT_TRUE(otherGotIt);
}
