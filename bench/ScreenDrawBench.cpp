// A frame of the track screen and of the piano roll with a big song: the
// screen's drawing and the screen selector, what DrawFrame does besides
// presenting.
#include <benchmark/benchmark.h>

#include "app/Studio.h"
#include "gfx/Surface.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/UiResources.h"

namespace {
constexpr int kWidth = 240, kHeight = 320;

// Sixteen tracks of notes a sixteenth apart, chords of `voices` notes.
void FillSong(int notesPerTrack, int voices) {
  midi.AllocateTracks(g_Transport.m_TicksPerStep);
  midi.ClearAll();
  const int step = g_Transport.m_TicksPerStep * 2;
  for (int track = 0; track < kTrackCount; ++track) {
    for (int i = 0; i < notesPerTrack; ++i) {
      const int start = (i / voices) * step;
      midi.AddNote(track, 48 + (i % voices + track) % 24, start, start + step, 64 + i % 60);
    }
    midi.SortNotes(track);
  }
}

void SetUpStudio(int screen) {
  static bool loaded = false;
  if (!loaded) {
    g_Transport.ApplyStartupDefaults();
    g_Studio.LoadResources();
    loaded = true;
  }
  g_Studio.ShowScreen(screen);
}

void DrawScreen(benchmark::State& state) {
  CSurface surface;
  surface.Create(kWidth, kHeight);
  for (auto _ : state) {
    g_Studio.CurrentScreen().Draw(surface);
    g_Studio.m_Toolbars.m_Screens.Draw(surface);
    benchmark::DoNotOptimize(surface.m_Pixels[kWidth * kHeight - 1]);
  }
}

// 100,000 notes, the view in the middle of the song.
void TrackScreenWith100000Notes(benchmark::State& state) {
  SetUpStudio(SCREEN_TRACKS);
  FillSong(6250, 1);
  g_Transport.SetViewStart(3000 * g_Transport.m_TicksPerStep * 2);
  DrawScreen(state);
}
BENCHMARK(TrackScreenWith100000Notes)->Unit(benchmark::kMicrosecond);

// The current track holds 2,000 notes in the window (at zoom 3 the roll shows
// about 69 steps: 34 sixteenths of chords of 59 notes), and 100,000 more
// before and after it.
void PianoRollWith2000VisibleNotes(benchmark::State& state) {
  SetUpStudio(SCREEN_PIANO_ROLL);
  FillSong(6250, 59);
  g_CurrentChannel = 0;
  g_Studio.m_TopPitch = 48;
  g_Transport.SetViewStart(50 * g_Transport.m_TicksPerStep * 2);
  int first = 0, count = 0;
  midi.FindNotesInRange(0, g_Transport.m_ViewStart, g_Transport.m_ViewStart + g_Transport.m_VisibleTicks, false,
                        &first, &count);
  state.counters["visible"] = count;
  DrawScreen(state);
}
BENCHMARK(PianoRollWith2000VisibleNotes)->Unit(benchmark::kMicrosecond);
}  // namespace
