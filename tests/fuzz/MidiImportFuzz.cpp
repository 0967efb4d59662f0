// Hostile Standard MIDI Files imported into a song, by track, by channel and
// as General MIDI (with its controller lanes, pedal and expression);
// afterwards every track must be ordered and every note playable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTrackSet song;
  static CTransport transport;
  static bool ready = song.AllocateTracks(54);
  if (!ready || size == 0) return 0;
  CFuzzFile input(data + 1, size - 1, "input.mid");
  if (!input.Path()) return 0;

  song.ClearAll();
  transport.ApplyStartupDefaults();
  MidiImportSound sound;
  ImportMidi(input.Path(), data[0] % 3 + 1, song, nullptr, transport, &sound);
  if (song.m_Resolution != transport.m_TicksPerStep) abort();
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < song.NoteCount(t); ++i) {
      const NoteRecord* n = song.Note(t, i);
      if (n->m_Pitch > 127 || n->m_Length == 0) abort();
      if (i > 0 && song.Note(t, i - 1)->m_Start > n->m_Start) abort();
    }
    // The strip's lanes stay in the ranges its page offers.
    for (int i = 0; i < song.ControllerCount(t); ++i) {
      const ControllerRecord* c = song.Controller(t, i);
      if (c->m_Target == TARGET_STRIP && c->m_Value > 64) abort();
      if (i > 0 && song.Controller(t, i - 1)->m_Position > c->m_Position) abort();
    }
    const MidiChannelSound& s = sound.channel[t];
    if (s.program < -1 || s.program > 127 || s.volume < -1 || s.volume > 127 || s.pan < -1 || s.pan > 127) abort();
  }
  return 0;
}
