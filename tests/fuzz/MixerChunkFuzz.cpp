// Hostile mixer and strip chunks of a song file: a clear failure or settings
// within their ranges, never a read past the data; a strip so loaded mixes
// a sounding instrument with the settings it read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/AudioEngine.h"
#include "instruments/PolySynth.h"

namespace {
constexpr unsigned kBlock = 64;

void CheckStrip(const CChannelStrip& strip) {
  if (strip.GetVolume() < 0 || strip.GetVolume() > 64) abort();
  if (strip.GetPan() < 0 || strip.GetPan() > 255) abort();
  for (int slot = 0; slot < CChannelStrip::kSlots; ++slot)
    if (strip.GetEffectLevel(slot) < 0 || strip.GetEffectLevel(slot) > 64) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  if (size > 1) fwrite(data + 1, 1, size - 1, file);
  rewind(file);
  if (size > 0 && (data[0] & 1)) {
    // The engine is not running: the chunks are read into stand-in strips.
    g_Engine.LoadMixer(file);
    if (g_Engine.GetMasterVolume() < 0 || g_Engine.GetMasterVolume() > 64) abort();
  } else {
    static CPolySynth synth;
    static bool ready = synth.SetSampleRate(22050);
    (void)ready;
    CChannelStrip strip;
    strip.Prepare(22050, kBlock);
    strip.SetInstrument(&synth);
    strip.LoadStrip(file);
    CheckStrip(strip);
    synth.NoteOn(60, 64);
    int16_t out[2 * kBlock];
    for (bool stereo : {false, true}) strip.Render(out, kBlock, stereo);
    synth.AllNotesOff(0);
    strip.ClearInstrument();
  }
  fclose(file);
  return 0;
}
