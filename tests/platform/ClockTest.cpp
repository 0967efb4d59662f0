/*
 * Checks the tick count in both modes: real time, compared with steady_clock, and virtual time,
 * moved by audio frames.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(Clock, TickCountFollowsRealTimeAndSleepWaitsAtLeastItsTime) {
  auto before = std::chrono::steady_clock::now();
  uint32_t start = GetTickCount();
  SleepMs(20);
  // Unsigned subtraction stays right even if the tick count wraps between the two readings.
  uint32_t elapsed = GetTickCount() - start;
  auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(elapsed, 19u);  // the two clocks may split a millisecond differently
  EXPECT_LE(elapsed, static_cast<uint32_t>(real.count()) + 1);

  int64_t frequency = 0, first = 0, second = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  SleepMs(1);
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_GT(frequency, 1000);
  EXPECT_GE((second - first) * 1000 / frequency, 1);
}

TEST(Clock, VirtualTimeMovesOnlyWithTheAudioAndCarriesFractions) {
  CVirtualClock::Enable(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  SleepMs(5);
  EXPECT_EQ(GetTickCount(), 1000u) << "real time does not move it";
  // 178 frames at 44100 Hz are 4.036 ms: 1000 blocks make 4036 ms, no drift.
  for (int block = 0; block < 1000; ++block) CVirtualClock::AdvanceFrames(178, 44100);
  // 178000 frames * 1000 / 44100 is 4036.28; dropping the fraction in each block would give 4000.
  EXPECT_EQ(GetTickCount(), 1000u + 4036u);
  // The virtual mode is static state, so leaving it on would freeze the clock for later tests.
  CVirtualClock::Disable();
  EXPECT_FALSE(CVirtualClock::IsEnabled());
}
