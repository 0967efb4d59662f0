#include "sequencer/PlayList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The main thread rebuilds as fast as it can while the mixing thread adopts
// on every tick: the main thread must always get a list the mixing thread is
// not reading, even when it asks while an exchange is halfway done.
TEST(PlayListTest, TheMainThreadAlwaysGetsAListTheMixingThreadDoesNotRead) {
  CPlayList playList;
  std::atomic<bool> quit{false};
  std::thread mixer([&] {
    while (!quit.load(std::memory_order_relaxed)) {
      playList.Adopt();
    }
  });
  int missing = 0;
  for (int round = 0; round < 200000; ++round) {
    CEventList* list = playList.TakeSpare();
    if (!list) {
      ++missing;
      continue;
    }
    playList.Publish(list);
  }
  quit = true;
  mixer.join();
  EXPECT_EQ(missing, 0);
  // Once the mixing thread adopts, the last published list is the one it
  // plays and the spare is the other one.
  CEventList* last = playList.TakeSpare();
  playList.Publish(last);
  EXPECT_TRUE(playList.Adopt());
  EXPECT_EQ(playList.Current(), last);
  CEventList* spare = playList.TakeSpare();
  EXPECT_NE(spare, last);
  playList.Publish(spare);
}
