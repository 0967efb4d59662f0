// Hostile song files: a clear failure or a playable song, never a crash, a
// hang or an allocation beyond what the file could describe.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFile.h"
#include "app/ChannelSlotTable.h"
#include "audio/AudioEngine.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
struct World {
  World() {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    g_Engine.Start(22050, false, 16);
    g_Transport.SetTempo(140);
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
  }
  CChannelSlotTable slots;
};

void CheckSong() {
  if (g_Transport.m_TicksPerStep < 1) abort();
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < midi.NoteCount(t); ++i) {
      const NoteRecord* note = midi.Note(t, i);
      if (note->m_Pitch > 127 || !std::isfinite(note->m_StartSteps)) abort();
      if (i > 0 && midi.Note(t, i - 1)->m_Start > note->m_Start) abort();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  CFuzzFile input(data, size);
  const char* path = input.Path();
  if (!path) return 0;
  CSongFile file(midi, &clipboard, g_Transport, g_Engine, world.slots, nullptr);
  file.LoadSongFromPath(path);
  CheckSong();
  return 0;
}
