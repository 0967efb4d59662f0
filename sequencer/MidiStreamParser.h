#pragma once
#include <cstddef>
#include <cstdint>

// One complete channel message: status 0x80..0xEF (kind in the high nibble,
// MIDI channel 0..15 in the low one) and its data bytes (data2 is 0 for the
// one-byte kinds, program change and channel pressure).
struct MidiMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// Turns the bytes of one MIDI source into channel messages, as a receiver
// of a serial MIDI line must: running status (data bytes that reuse the last
// channel status), real-time bytes anywhere (ignored, without disturbing a
// message in progress), system-exclusive and system-common messages skipped
// (they end running status). Data bytes with no status to belong to are
// dropped. One parser per source; not shared between threads.
class CMidiStreamParser {
public:
  // True when `byte` completed a message, which is then in *message.
  bool Feed(uint8_t byte, MidiMessage* message);
  // Calls sink(context, message) for every message the bytes complete.
  template <typename Sink>
  void FeedAll(const uint8_t* bytes, size_t count, Sink sink) {
    MidiMessage message;
    for (size_t i = 0; i < count; ++i)
      if (Feed(bytes[i], &message)) sink(message);
  }
  void Reset();

  // Data bytes a channel status takes: 1 for program change and channel pressure, else 2.
  static int DataBytes(uint8_t status);

private:
  uint8_t m_Status = 0;  // running status, 0 = none
  uint8_t m_First = 0;
  int m_Have = 0;  // data bytes of the current message so far
};
