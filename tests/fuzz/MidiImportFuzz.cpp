// Hostile Standard MIDI Files imported into a song, by track and by channel;
// afterwards every track must be ordered and every note playable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTrackSet song;
  static CTransport transport;
  static bool ready = song.AllocateTracks(54);
  static const std::string path = "/tmp/quavrion-midi-fuzz-" + std::to_string(getpid()) + ".mid";
  if (!ready || size == 0) return 0;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  fwrite(data + 1, 1, size - 1, file);
  fclose(file);

  song.ClearAll();
  transport.ApplyStartupDefaults();
  ImportMidi(path.c_str(), (data[0] & 1) ? 2 : 1, song, nullptr, transport);
  if (song.m_Resolution != transport.m_TicksPerStep) abort();
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < song.NoteCount(t); ++i) {
      const NoteRecord* n = song.Note(t, i);
      if (n->m_Pitch > 127 || n->m_Length == 0) abort();
      if (i > 0 && song.Note(t, i - 1)->m_Start > n->m_Start) abort();
    }
  }
  return 0;
}
