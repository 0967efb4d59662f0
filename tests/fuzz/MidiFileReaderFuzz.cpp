// Hostile Standard MIDI Files through the reader, with every handler supplied
// so that each kind of event reaches code that reads its arguments.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sequencer/MidiFileReader.h"

namespace {

// Unsigned, so that a long campaign's sum wraps instead of overflowing.
volatile uint64_t g_Sink;
void Use(int64_t v) { g_Sink = g_Sink + static_cast<uint64_t>(v); }

int Bytes(void*, int32_t time, int length, const uint8_t* bytes) {
  for (int i = 0; i < length; ++i) Use(bytes[i]);
  Use(time);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses continuation mode; the rest is the file.
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1 ? size - 1 : 1, "rb");
  if (!file) return 0;
  MidiFileReader r;
  r.m_File = file;
  r.m_ContinuationMode = data[0] & 1;
  // Summed in 64 bits: times reach INT32_MAX, and an int sum would overflow.
  r.m_OnHeader = [](void*, int f, int t, int d) { Use(int64_t{f} + t + d); return 0; };
  r.m_OnNoteOn = [](void*, int32_t t, int c, int k, int v) { Use(int64_t{t} + c + k + v); return 0; };
  r.m_OnPitchBend = [](void*, int32_t t, int c, int v) { Use(int64_t{t} + c + v); return 0; };
  r.m_OnSysEx = Bytes;
  r.m_OnEscapedBytes = Bytes;
  r.m_OnSequencerSpecific = Bytes;
  r.m_OnText = [](void*, int32_t, int, int length, const char* text) {
    for (int i = 0; i <= length; ++i) Use(text[i]);
    return 0;
  };
  r.m_OnOtherMeta = [](void*, int32_t, int type, int length, const uint8_t* bytes) {
    for (int i = 0; i < length; ++i) Use(bytes[i]);
    Use(type);
    return 0;
  };
  r.m_OnTimeSignature = [](void*, int32_t, int n, int d, int c, int q) { Use(int64_t{n} + d + c + q); return 0; };
  ReadMidiFile(&r);
  fclose(file);
  return 0;
}
