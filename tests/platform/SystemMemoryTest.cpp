/*
 * Feeds ParseMemInfo literal texts in the layout of /proc/meminfo, then goes through
 * QueryMemoryStatus, first to the real system and then to a substituted query.
 */
#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

TEST(SystemMemory, ParsesAvailableMemoryAndFallsBackWithoutIt) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t available;
    uint32_t load;
  };
  // Load is the used share of the total: 12000000 of 16000000 kB gives 75. Without MemAvailable,
  // free, buffers and cached add up instead: 100 + 50 + 150 = 300 kB, a load of 70. A missing or
  // unreadable total makes the parse fail.
  const Case cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    4000000 kB\n", true, 4000000ull * 1024, 75},
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n", true, 300 * 1024, 70},
      {"\n\nMemTotal: 1000 kB\nMemAvailable: 5000 kB\n", true, 1000 * 1024, 0},  // clipped to the total
      {"MemAvailable: 5000 kB\n", false, 0, 0},
      {"", false, 0, 0},
      {"MemTotal: junk\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    MemoryStatus status;
    EXPECT_EQ(ParseMemInfo(c.text, &status), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(status.availablePhysical, c.available) << c.text;
    EXPECT_EQ(status.loadPercent, c.load) << c.text;
  }
}

TEST(SystemMemory, TheSystemAnswersAndTheQueryCanBeReplaced) {
  MemoryStatus status;
  ASSERT_TRUE(QueryMemoryStatus(&status));
  EXPECT_GT(status.availablePhysical, 0u);
  EXPECT_LE(status.availablePhysical, status.totalPhysical);

  SetMemoryQuery([](MemoryStatus* s) {
    s->availablePhysical = 42;
    return true;
  });
  ASSERT_TRUE(QueryMemoryStatus(&status));
  EXPECT_EQ(status.availablePhysical, 42u);
  // Null brings the system query back; the replacement would otherwise stay in force for later
  // callers.
  SetMemoryQuery(nullptr);
  ASSERT_TRUE(QueryMemoryStatus(&status));
  EXPECT_NE(status.availablePhysical, 42u);
}
