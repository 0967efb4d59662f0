// The studio's frames: DrawFrame of each screen (target under 0.3 ms), of the
// track screen with a song of 100,000 notes and of the piano roll with 2,000
// notes in its window (targets under 1 ms), and the time from a tap on the
// screen selector to the presented frame that shows the new screen (target
// under 5 ms). The studio runs headless on its
// own thread, as in the tests; the work is timed on that thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/BenchStudio.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
using Clock = std::chrono::steady_clock;

// Screen and view: (1, 0) tracks ... (4, 1..3) the mixer's views, (5, 0).
void BM_DrawFrame(benchmark::State& state) {
  const int screen = static_cast<int>(state.range(0)), view = static_cast<int>(state.range(1));
  BenchStudio& studio = Studio();
  studio.Run([&] {
    if (screen == SCREEN_MIXER) g_Studio.m_MixerPage = view;
    g_Studio.ShowScreen(screen);
  });
  for (auto _ : state) state.SetIterationTime(studio.FrameSeconds());
}
BENCHMARK(BM_DrawFrame)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({4, 3})
    ->Args({5, 0})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A tap on the screen selector until the frame that shows the new screen.
void BM_TapToPresentedFrame(benchmark::State& state) {
  BenchStudio& studio = Studio();
  int toggle = 0;
  for (auto _ : state) {
    const int x = toggle ? 24 : 72;  // the track screen's and the piano roll's buttons
    toggle ^= 1;
    int before = studio.Window().PresentCount();
    auto start = Clock::now();
    studio.Window().InjectStylus(MSG_STYLUS_DOWN, x, 312);
    studio.Window().InjectStylus(MSG_STYLUS_UP, x, 312);
    while (studio.Window().PresentCount() == before) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Past the 50 ms frame tick, so that the next tap is not met by one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
BENCHMARK(BM_TapToPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Every track full of notes a sixteenth apart, in chords of `voices` notes
// over the 24 pitches from 48 up (what the piano roll shows from there).
void FillSong(int notesPerTrack, int voices) {
  midi.ClearAll();
  const int sixteenth = g_Transport.m_TicksPerStep * 2;
  for (int track = 0; track < kTrackCount; ++track) {
    for (int i = 0; i < notesPerTrack; ++i) {
      const int start = (i / voices) * sixteenth;
      midi.AddNote(track, 48 + (i % voices + track) % 24, start, start + sixteenth, 64 + i % 60);
    }
    midi.SortNotes(track);
  }
  g_Transport.ApplySongEnd(notesPerTrack / voices * sixteenth);
}

// Screen, notes per track, notes per chord; the view in the song's middle.
void BM_DrawFrameOfABigSong(benchmark::State& state) {
  const int screen = static_cast<int>(state.range(0));
  const int notes = static_cast<int>(state.range(1)), voices = static_cast<int>(state.range(2));
  BenchStudio& studio = Studio();
  int visible = 0;
  studio.Run([&] {
    FillSong(notes, voices);
    g_CurrentChannel = 0;
    g_Studio.m_TopPitch = 48;
    g_Studio.ShowScreen(screen);
    g_Transport.SetViewStart(g_Transport.m_SongEnd / 2);
    int first = 0;
    midi.FindNotesInRange(0, g_Transport.m_ViewStart, g_Transport.m_ViewStart + g_Transport.m_VisibleTicks, false,
                          &first, &visible);
  });
  state.counters["notes_in_window"] = visible;
  for (auto _ : state) state.SetIterationTime(studio.FrameSeconds());
}
BENCHMARK(BM_DrawFrameOfABigSong)
    ->Args({SCREEN_TRACKS, 6250, 1})
    ->Args({SCREEN_PIANO_ROLL, 6250, 59})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}  // namespace
