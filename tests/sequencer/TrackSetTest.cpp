/*
 * Exercises CTrackSet through a fixture that gives each test a fresh set at 54 ticks per step. The
 * tests add notes and controller points, run an operation such as sorting, quantizing, selecting
 * or deleting, then read the records back by track and index. Notes carry their start and length
 * both in ticks and in steps, and many expected values come from dividing ticks by 54 and dropping
 * the remainder. AddNote returns a pointer to a record that stays in the set, so a test can edit a
 * note directly and recognise it after reordering.
 */
#include "sequencer/TrackSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class TrackSetTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so no test works on tracks that were
  // not allocated.
  void SetUp() override { ASSERT_TRUE(tracks.AllocateTracks(54)); }

  // Reads the starts in stored order, so comparing the result checks the order of the notes as
  // well as their values.
  std::vector<uint32_t> Starts(int track) const {
    std::vector<uint32_t> starts;
    for (int i = 0; i < tracks.NoteCount(track); ++i) starts.push_back(tracks.Note(track, i)->m_Start);
    return starts;
  }

  CTrackSet tracks;
};

}  // namespace

TEST_F(TrackSetTest, AddNoteLengthsAndSteps) {
  struct Case {
    int start, end;
    int length;
    float startSteps, lengthSteps;
  };
  // The start keeps its fraction (100 / 54 = 1.85185) while the length drops it: 200 / 54 = 3.7
  // gives 3 steps, though m_Length still holds all 200 ticks. In the last row the length is capped
  // at 65535 ticks before the division, which gives 1213 steps rather than 1851.
  const Case cases[] = {
      {100, 300, 200, 1.85185f, 3.0f},   // whole steps of the length only
      {100, 100, 54, 1.85185f, 1.0f},    // end = start: one step
      {100, 50, 54, 1.85185f, 1.0f},     // end before start: one step
      {0, 54, 54, 0.0f, 1.0f},
      {0, 100000, 65535, 0.0f, 1213.0f}, // lengths are 16-bit ticks
  };
  for (const Case& c : cases) {
    NoteRecord* note = tracks.AddNote(2, 60, c.start, c.end, 100);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_Length, c.length) << c.start << ".." << c.end;
    EXPECT_NEAR(note->m_StartSteps, c.startSteps, 1e-4) << c.start << ".." << c.end;
    EXPECT_FLOAT_EQ(note->m_LengthSteps, c.lengthSteps) << c.start << ".." << c.end;
    EXPECT_EQ(note->m_Flags, 0);
    EXPECT_EQ(note->m_DragTime, 0);
  }
  // Valid tracks are 0 to 15 and a start must not be negative. A refused note leaves nothing
  // behind.
  EXPECT_EQ(tracks.AddNote(-1, 60, 0, 10, 1), nullptr);
  EXPECT_EQ(tracks.AddNote(16, 60, 0, 10, 1), nullptr);
  EXPECT_EQ(tracks.AddNote(0, 60, -5, 10, 1), nullptr);
  // One note per row above, all on track 2: AddNote does not merge notes of the same pitch and
  // start.
  EXPECT_EQ(tracks.NoteCount(2), 5);
}

TEST_F(TrackSetTest, SetResolutionRescalesTicksFromSteps) {
  NoteRecord* note = tracks.AddNote(0, 60, 100, 300, 100);
  // 1.85185 steps x 63 = 116.67, cut to 116, and 3 steps x 63 = 189.
  tracks.SetResolution(63);
  EXPECT_EQ(note->m_Start, 116u);
  EXPECT_EQ(note->m_Length, 189);
  tracks.SetResolution(54);
  EXPECT_EQ(note->m_Start, 100u);  // ticks come back from the steps
  // The length does not return to its original 200: only 3 whole steps were kept when the note was
  // added, and 3 x 54 = 162. Recomputing the start from 116 ticks would likewise have given 99
  // instead of 100.
  EXPECT_EQ(note->m_Length, 162);

  // Two notes on one tick whose steps differ (as a song file may store them)
  // part at a finer resolution, and the track stays ordered by start.
  NoteRecord* later = tracks.AddNote(1, 60, 27, 81, 100);
  NoteRecord* earlier = tracks.AddNote(1, 62, 27, 81, 100);
  // At 54 ticks per step both values still cut to tick 27; at 100 they become 51 and 50.
  later->m_StartSteps = 0.51f;
  earlier->m_StartSteps = 0.5f;
  tracks.SortNotes(1);
  // No sort follows this call, so the order checked below is the one SetResolution leaves by
  // itself.
  tracks.SetResolution(100);
  EXPECT_EQ(Starts(1), (std::vector<uint32_t>{50, 51}));
  EXPECT_EQ(tracks.Note(1, 0), earlier);
}

TEST_F(TrackSetTest, ArraysGrowGeometrically) {
  for (int i = 0; i < 1024; ++i) ASSERT_NE(tracks.AddNote(5, 60, i, i + 10, 100), nullptr);
  // Exactly 1024 notes fit the first allocation; only the next one makes the array grow.
  EXPECT_EQ(tracks.m_NoteCapacity[5], 1024);
  NoteRecord* first = tracks.Note(5, 0);
  ASSERT_NE(tracks.AddNote(5, 61, 2000, 2010, 100), nullptr);
  EXPECT_EQ(tracks.m_NoteCapacity[5], 2048);
  EXPECT_EQ(tracks.NoteCount(5), 1025);
  // Growth replaces the array of pointers, not the records, so a NoteRecord pointer taken before
  // it still refers to the same note.
  EXPECT_EQ(tracks.Note(5, 0), first);
  EXPECT_EQ(tracks.Note(5, 1024)->m_Pitch, 61);
  EXPECT_EQ(tracks.m_NoteCapacity[4], 1024);
  // Doubling from there: filling a track copies each pointer a few times at most.
  while (tracks.NoteCount(5) < 4097) ASSERT_NE(tracks.AddNote(5, 62, 3000, 3010, 100), nullptr);
  // Note 2049 takes the capacity from 2048 to 4096, and note 4097 takes it to 8192.
  EXPECT_EQ(tracks.m_NoteCapacity[5], 8192);
  // Each point gets its own step, so none are merged and the 2049th really needs a larger array.
  for (int i = 0; i < 2049; ++i) ASSERT_NE(tracks.SetController(2, 1, 0, i * 54, 1), nullptr);
  EXPECT_EQ(tracks.m_ControllerCapacity[2], 4096);
}

TEST_F(TrackSetTest, ASongHoldsAtMostItsLimitOfNotesAndPointsOverAllTracks) {
  // Spreading the notes over 16 tracks shows that the limit applies to their sum: no single track
  // comes near it when the next note is refused.
  for (int i = 0; i < CTrackSet::kMaxSongNotes; ++i) ASSERT_NE(tracks.AddNote(i % 16, 60, i, i + 1, 1), nullptr);
  EXPECT_EQ(tracks.TotalNotes(), CTrackSet::kMaxSongNotes);
  for (int t : {0, 7, 15}) EXPECT_EQ(tracks.AddNote(t, 60, 0, 1, 1), nullptr) << t;
  // The freed place belongs to the song, not to track 3, so track 9 can take it.
  ASSERT_TRUE(tracks.DeleteNoteAt(3, 0));
  EXPECT_NE(tracks.AddNote(9, 60, 0, 1, 1), nullptr);
  tracks.ClearAll();
  // Points: 65536 positions x 31 parameters on one track fill the song's share.
  for (int i = 0; i < CTrackSet::kMaxSongControllers; ++i)
    ASSERT_NE(tracks.AppendController(0, 1 + i / 65536, 0, (i % 65536) * 54, 1), nullptr);
  // Both ways of adding a point respect the limit, even on a track that is still empty.
  EXPECT_EQ(tracks.AppendController(1, 40, 0, 0, 1), nullptr);
  EXPECT_EQ(tracks.SetController(1, 40, 0, 0, 1), nullptr);
  // Every parameter and step pair above is distinct, so ordering merges nothing and the total
  // stays at the limit.
  tracks.OrderControllers(0);
  // An existing point still takes a new value at the limit.
  EXPECT_NE(tracks.SetController(0, 1, 0, 54, 9), nullptr);
  EXPECT_EQ(tracks.TotalControllers(), CTrackSet::kMaxSongControllers);
}

// Appending a lane and ordering it once gives the points SetController gives
// one by one: duplicates merged into the first with the last value, ordered
// by position; for one parameter (every imported or drawn lane) the very
// same order.
TEST_F(TrackSetTest, AppendedPointsOrderedOnceMatchPointByPointSetting) {
  struct Point {
    int param, position, value;
  };
  // Builds a repeatable pseudo-random lane; the unsigned multiplication wraps by definition, so a
  // seed gives the same points everywhere. 3000 points over 700 positions and at most 3 parameters
  // (2100 combinations) must contain duplicates, which the merge needs to be tested at all.
  auto lanes = [](unsigned seed, int params) {
    std::vector<Point> points;
    for (int i = 0; i < 3000; ++i) {
      seed = seed * 1103515245u + 12345u;
      points.push_back({1 + static_cast<int>((seed >> 8) % params), static_cast<int>((seed >> 12) % 700),
                        static_cast<int>((seed >> 4) % 64)});
    }
    return points;
  };
  // The position comes first in each row, so the order check can read column 0 and std::sort
  // arranges rows by position before anything else.
  auto dump = [](const CTrackSet& set, int track) {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < set.ControllerCount(track); ++i) {
      const ControllerRecord* c = set.Controller(track, i);
      out.push_back({c->m_Position, c->m_Param, c->m_Target, c->m_Value});
    }
    return out;
  };
  for (int params : {1, 3}) {
    for (unsigned seed : {1u, 99u, 12345u}) {
      CTrackSet one, batch;
      ASSERT_TRUE(one.AllocateTracks(54));
      ASSERT_TRUE(batch.AllocateTracks(54));
      // Points already in the track before the batch take part in the merge.
      one.SetController(4, 1, 0, 100 * 54, 5);
      batch.SetController(4, 1, 0, 100 * 54, 5);
      for (const Point& p : lanes(seed, params)) {
        ASSERT_NE(one.SetController(4, p.param, 0, p.position * 54, p.value), nullptr);
        ASSERT_NE(batch.AppendController(4, p.param, 0, p.position * 54, p.value), nullptr);
      }
      // Appending alone neither merges nor orders, so the batch can be compared only after this
      // call.
      batch.OrderControllers(4);
      auto expected = dump(one, 4), got = dump(batch, 4);
      ASSERT_EQ(got.size(), expected.size()) << params << " " << seed;
      // Must run before the sorting below, which would hide points left out of order.
      for (size_t i = 1; i < got.size(); ++i) ASSERT_LE(got[i - 1][0], got[i][0]);
      // With one parameter no two points share a position after merging, so the order is fully
      // determined. With three, points at the same position may stand in a different order in the
      // two sets, so only their contents are compared.
      if (params == 1) {
        EXPECT_EQ(got, expected) << seed;
      } else {
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << seed;
      }
    }
  }
}

TEST_F(TrackSetTest, DeleteNoteAtBoundsAndOrder) {
  for (int i = 0; i < 4; ++i) tracks.AddNote(1, 60 + i, i * 100, i * 100 + 54, 100);
  // Index 4 equals the count and is the first one past the end.
  EXPECT_FALSE(tracks.DeleteNoteAt(1, -1));
  EXPECT_FALSE(tracks.DeleteNoteAt(1, 4));
  EXPECT_FALSE(tracks.DeleteNoteAt(16, 0));
  EXPECT_TRUE(tracks.DeleteNoteAt(1, 1));
  EXPECT_EQ(Starts(1), (std::vector<uint32_t>{0, 200, 300}));
  // After the first deletion index 2 holds the note at 300, so 0 and 200 remain for the selection
  // step.
  EXPECT_TRUE(tracks.DeleteNote(1, tracks.Note(1, 2)));
  EXPECT_FALSE(tracks.DeleteNote(1, nullptr));
  tracks.Note(1, 0)->m_Flags |= NOTE_SELECTED;
  tracks.DeleteSelectedNotes(1);
  EXPECT_EQ(Starts(1), (std::vector<uint32_t>{200}));
}

TEST_F(TrackSetTest, SortNotesUsesTheSwapOrderAmongEqualStarts) {
  // Swap-based ordering is not stable: the note first at 500 ends up behind
  // its twin once the 0 is swapped into the first place.
  NoteRecord* a = tracks.AddNote(0, 1, 500, 554, 1);
  NoteRecord* b = tracks.AddNote(0, 2, 500, 554, 1);
  NoteRecord* c = tracks.AddNote(0, 3, 0, 54, 1);
  tracks.SortNotes(0);
  EXPECT_EQ(tracks.Note(0, 0), c);
  EXPECT_EQ(tracks.Note(0, 1), b);
  EXPECT_EQ(tracks.Note(0, 2), a);
}

TEST_F(TrackSetTest, SetControllerKeepsOnePointPerParameterTargetAndStep) {
  ASSERT_NE(tracks.SetController(3, 7, 1, 540, 20), nullptr);   // step 10
  // 560 / 54 = 10.37 falls in step 10 like 540, so the value is replaced and no point is added.
  ASSERT_NE(tracks.SetController(3, 7, 1, 560, 40), nullptr);   // same step
  EXPECT_EQ(tracks.ControllerCount(3), 1);
  EXPECT_EQ(tracks.Controller(3, 0)->m_Value, 40);
  tracks.SetController(3, 7, 0, 540, 1);    // other target
  tracks.SetController(3, 8, 1, 540, 2);    // other parameter
  tracks.SetController(3, 7, 1, 0, 3);      // earlier step goes first
  EXPECT_EQ(tracks.ControllerCount(3), 4);
  EXPECT_EQ(tracks.Controller(3, 0)->m_Position, 0);
  // Swapping the step-0 point to the front carried the first step-10 point to the end.
  EXPECT_EQ(tracks.FindController(3, 7, 1, 10), 4);
  // The result is an index counted from 1, which leaves 0 free to mean that no point matches.
  // Controller() counts from 0, so the value needs 1 subtracted before it is used there.
  EXPECT_EQ(tracks.FindController(3, 8, 1, 10), 3);
  EXPECT_EQ(tracks.FindController(3, 9, 1, 10), 0);
  // Tick 545 lies in step 10, so it deletes the point set at 540; the point with target 1 on that
  // step is untouched.
  EXPECT_TRUE(tracks.DeleteController(3, 7, 0, 545));
  EXPECT_FALSE(tracks.DeleteController(3, 7, 0, 545));
  EXPECT_EQ(tracks.ControllerCount(3), 3);
  EXPECT_TRUE(tracks.HasControllers(3));
  tracks.DeleteControllers(3);
  EXPECT_FALSE(tracks.HasControllers(3));
}

TEST_F(TrackSetTest, SelectControllersWithParameterZeroTakesEveryPointInRange) {
  tracks.SetController(0, 1, 0, 54 * 2, 1);
  tracks.SetController(0, 2, 1, 54 * 3, 1);
  tracks.SetController(0, 5, 3, 54 * 4, 1);
  tracks.SetController(0, 1, 0, 54 * 9, 1);  // out of range
  // The range includes its end, so the point at step 4 counts. With parameter 0 the target is
  // ignored too: the three points have targets 0, 1 and 3.
  EXPECT_EQ(tracks.SelectControllers(0, 54 * 2, 54 * 4, 0, 0), 3);
  EXPECT_FALSE(tracks.Controller(0, 3)->m_CtlFlags & CONTROLLER_SELECTED);
  tracks.DeleteSelectedControllers(0);
  ASSERT_EQ(tracks.ControllerCount(0), 1);
  // Step 9 now holds two points, and only this one has parameter 2 and target 1.
  tracks.SetController(0, 2, 1, 54 * 9, 1);
  EXPECT_EQ(tracks.SelectControllers(0, 0, 54 * 9, 2, 1), 1);  // parameter and target must both match
}

TEST_F(TrackSetTest, QuantizeMovesStartsToTheNearestGridLine) {
  NoteRecord* a = tracks.AddNote(0, 60, 107, 200, 1);
  NoteRecord* b = tracks.AddNote(0, 60, 108, 200, 1);
  // Half of the 216-tick grid is 108: a start of 107 goes down to 0, while 108 already goes up to
  // 216.
  tracks.QuantizeTrack(0, 216);
  EXPECT_EQ(a->m_Start, 0u);
  EXPECT_EQ(b->m_Start, 216u);
  EXPECT_FLOAT_EQ(b->m_StartSteps, 4.0f);
  EXPECT_EQ(a->m_Length, 93);  // lengths stay
  tracks.QuantizeAll(0);       // no grid: nothing moves
  EXPECT_EQ(b->m_Start, 216u);

  // Only selected notes move, and the track stays ordered.
  NoteRecord* c = tracks.AddNote(1, 60, 180, 300, 1);
  // Half of 432 is 216, so both 180 and 200 would round to 0. That c stays at 180 shows the
  // selection was respected, and d must now come before it.
  NoteRecord* d = tracks.AddNote(1, 60, 200, 300, 1);
  d->m_Flags |= NOTE_SELECTED;
  tracks.QuantizeSelected(1, 432);
  EXPECT_EQ(d->m_Start, 0u);
  EXPECT_EQ(c->m_Start, 180u);
  EXPECT_EQ(tracks.Note(1, 0), d);
}

TEST_F(TrackSetTest, SelectionAndRanges) {
  tracks.AddNote(0, 60, 0, 100, 1);
  tracks.AddNote(0, 64, 100, 300, 1);
  tracks.AddNote(0, 67, 300, 400, 1);
  // The tick range applies to starts: the first note only ends at 100 and is left out. The third
  // starts at 300, inside the range, but its pitch 67 is above 66.
  EXPECT_EQ(tracks.SelectNotes(0, 100, 301, 60, 66), 1);
  int cursor = 0;
  // The cursor carries the search position from call to call, so it must start at 0 and be kept
  // between calls.
  EXPECT_EQ(tracks.NextSelectedNote(0, &cursor), tracks.Note(0, 1));
  EXPECT_EQ(tracks.NextSelectedNote(0, &cursor), nullptr);

  int first = -1, count = -1;
  // With true only a start inside the range counts, which leaves the note at 300.
  ASSERT_TRUE(tracks.FindNotesInRange(0, 150, 350, true, &first, &count));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(tracks.FindNotesInRange(0, 150, 350, false, &first, &count));  // overlap
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(tracks.FindNotesInRange(0, 500, 600, false, &first, &count));

  tracks.SetController(0, 1, 0, 54 * 2, 1);
  tracks.SetController(0, 1, 0, 54 * 5, 1);
  // This range is in steps, unlike the tick range for notes: the points stand at steps 2 and 5.
  ASSERT_TRUE(tracks.FindControllersInRange(0, 3, 6, &first, &count));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(tracks.FindControllersInRange(0, 6, 9, &first, &count));
}

TEST_F(TrackSetTest, HitTestNoteAndResizeHandle) {
  NoteRecord* note = tracks.AddNote(0, 60, 100, 200, 1);
  struct Case {
    bool selected;
    int pitch, tick;
    bool hit;
    int flags;
  };
  // An unselected note is hit from 100 up to but not including 200. A selected one reaches up to
  // 10 ticks further for its resize handle, where 205 adds 4 to the flags; 210 is already outside.
  const Case cases[] = {
      {false, 60, 100, true, 1}, {false, 60, 199, true, 1}, {false, 60, 200, false, 0},
      {false, 61, 150, false, 0}, {true, 60, 200, true, 1},  {true, 60, 205, true, 5},
      {true, 60, 210, false, 0},  {false, 60, 99, false, 0},
  };
  for (const Case& c : cases) {
    note->m_Flags = c.selected ? NOTE_SELECTED : 0;
    // Starting from -1 shows that a miss also writes the flags, as 0.
    int flags = -1;
    NoteRecord* hit = tracks.HitTestNote(0, c.pitch, c.tick, 10, &flags);
    EXPECT_EQ(hit != nullptr, c.hit) << c.tick;
    EXPECT_EQ(flags, c.flags) << c.tick;
  }
}

TEST_F(TrackSetTest, ClearingAndNames) {
  tracks.AddNote(4, 60, 0, 10, 1);
  tracks.AddNote(9, 60, 0, 10, 1);
  tracks.SetController(4, 1, 0, 0, 1);
  tracks.SetTrackName(4, "Bass");
  EXPECT_STREQ(tracks.TrackName(4), "Bass");
  EXPECT_EQ(tracks.CountTracksWithNotes(), 2);
  tracks.ClearTrack(4);
  EXPECT_EQ(tracks.TrackName(4), nullptr);
  EXPECT_EQ(tracks.NoteCount(4), 0);
  EXPECT_EQ(tracks.ControllerCount(4), 0);
  // Clearing a track empties it but keeps its array, so refilling it needs no new allocation up to
  // 1024 notes.
  EXPECT_EQ(tracks.m_NoteCapacity[4], 1024);
  tracks.SetTrackName(9, "Drums");
  // A null name removes the stored one.
  tracks.SetTrackName(9, nullptr);
  EXPECT_EQ(tracks.TrackName(9), nullptr);
  tracks.ClearAll();
  EXPECT_EQ(tracks.CountTracksWithNotes(), 0);
}
