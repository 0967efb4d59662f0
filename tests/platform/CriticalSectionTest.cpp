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

// A helper working for the holder passes the lock at once; anyone else, and
// the helper itself once its loan ends, waits for the holder to leave.
TEST(CriticalSection, ABorrowedLockPassesOnlyTheHelper) {
  CCriticalSection section;
  section.Enter();
  std::atomic<bool> helped{false};
  std::thread helper([&] {
    {
      CBorrowedLock borrowed(section);
      CLockGuard guard(section);
      EXPECT_TRUE(section.TryEnter());
      section.Leave();
      helped = true;
    }
    EXPECT_FALSE(section.TryEnter()) << "the loan is over";
  });
  helper.join();
  EXPECT_TRUE(helped);
  std::atomic<bool> otherGotIt{false};
  std::thread other([&] { otherGotIt = section.TryEnter(); });
  other.join();
  EXPECT_FALSE(otherGotIt);
  section.Leave();
  std::thread later([&] {
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
  });
  later.join();
}
