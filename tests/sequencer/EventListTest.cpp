/*
 * Checks how a track set's notes and controllers become one time-ordered event list, and how a
 * player reads that list. Order among equal times matters throughout, so the tests compare whole
 * sequences. Reading works through a cursor: Seek places it, and TakeDue hands out what lies
 * before a limit and moves it on.
 */
#include "sequencer/EventList.h"

#include <gtest/gtest.h>

#include <vector>

#include "sequencer/TrackSet.h"

namespace {

struct Seen {
  uint8_t type, track;
  uint16_t data1, data2;
  uint32_t time;
  bool operator==(const Seen& o) const {
    return type == o.type && track == o.track && data1 == o.data1 && data2 == o.data2 && time == o.time;
  }
};

std::vector<Seen> Events(const CEventList& list) {
  std::vector<Seen> seen;
  for (int i = 0; i < list.Count(); ++i) {
    const EventRecord* e = list.At(i);
    seen.push_back({e->type, e->track, e->data1, e->data2, e->time});
  }
  return seen;
}

}  // namespace

TEST(EventListTest, BuildKeepsTheOrderOfAdditionAmongEqualTimes) {
  CTrackSet song;
  ASSERT_TRUE(song.AllocateTracks(54));
  song.AddNote(1, 50, 0, 54, 90);   // track 1 at 0: after track 0's events at 0
  song.AddNote(0, 60, 0, 432, 100);
  song.AddNote(0, 62, 432, 486, 80);  // its note-on follows the earlier note's off at 432
  song.SetController(0, 7, 2, 0, 200);  // controllers come after every note event at equal times
  int lastEnd = 0;
  ASSERT_TRUE(song.BuildEventList(&lastEnd));
  const std::vector<Seen> expected = {
      {EVENT_NOTE_ON, 0, 60, 100, 0},
      {EVENT_NOTE_ON, 1, 50, 90, 0},
      {EVENT_CONTROLLER, 0, 7 + 2 * 256, 0xFFC8, 0},  // 200 read as the signed byte -56
      {EVENT_NOTE_OFF, 1, 50, 0, 54},
      {EVENT_NOTE_OFF, 0, 60, 0, 432},
      {EVENT_NOTE_ON, 0, 62, 80, 432},
      {EVENT_NOTE_OFF, 0, 62, 0, 486},
  };
  EXPECT_EQ(Events(song.m_EventList), expected);
  EXPECT_EQ(lastEnd, 486);
}

TEST(EventListTest, LastNoteEndIsTheLatestOfAllNotes) {
  CTrackSet song;
  ASSERT_TRUE(song.AllocateTracks(54));
  // The first note ends last, so taking the end of the final note would wrongly give 154.
  song.AddNote(3, 60, 0, 9000, 100);  // long note first
  song.AddNote(3, 60, 100, 154, 100);
  int lastEnd = 0;
  song.BuildEventList(&lastEnd);
  EXPECT_EQ(lastEnd, 9000);
  song.ClearAll();
  // lastEnd still holds 9000 here, so an empty song has to write the 0 itself.
  song.BuildEventList(&lastEnd);
  EXPECT_EQ(lastEnd, 0);
  EXPECT_EQ(song.m_EventList.Count(), 0);
}

TEST(EventListTest, SeekAndTakeDue) {
  CEventList list;
  ASSERT_TRUE(list.Allocate(4));
  // Five events into room for four: the fifth makes the list grow.
  for (uint32_t time : {0u, 10u, 10u, 20u, 30u}) ASSERT_TRUE(list.Add(EVENT_NOTE_ON, 0, 60, 1, time));
  EXPECT_EQ(list.Capacity(), 4 + CEventList::kGrowth);  // grown to count + 10000
  list.Sort();
  struct Case {
    int64_t seek;
    int cursor;
  };
  // The cursor lands on the first event at or after the sought time: 10 finds the first of the two
  // tens at index 1, 11 skips both to index 3, and 31 lies past the end at 5.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 3}, Case{30, 4}, Case{31, 5}, Case{-5, 0}}) {
    list.Seek(c.seek);
    EXPECT_EQ(list.Cursor(), c.cursor) << c.seek;
  }
  list.Seek(0);
  const EventRecord* const* due = nullptr;
  EXPECT_EQ(list.TakeDue(10, &due), 1);  // below 10 only
  EXPECT_EQ(list.TakeDue(10, &due), 0);
  // Takes the events at 10, 10 and 20; the one at 30 waits.
  EXPECT_EQ(list.TakeDue(25, &due), 3);
  EXPECT_EQ(due[0]->time, 10u);
  // This is the limit last asked for, not the time of the last event taken, which was 20.
  EXPECT_EQ(list.DeliveredTo(), 25);
  EXPECT_EQ(list.TakeDue(1000, &due), 1);
  EXPECT_EQ(list.TakeDue(2000, &due), 0);
}

TEST(EventListTest, SortOrdersByTimeStably) {
  CEventList list;
  ASSERT_TRUE(list.Allocate(16));
  const uint32_t times[] = {30, 10, 20, 10, 0, 30};
  // data1 carries the insertion index, so the expected order shows that the two events at 10 (1,
  // 3) and the two at 30 (0, 5) keep their order.
  for (int i = 0; i < 6; ++i) list.Add(EVENT_NOTE_ON, 0, static_cast<uint16_t>(i), 0, times[i]);
  list.Sort();
  std::vector<int> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.At(i)->data1);
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2, 0, 5}));
}
