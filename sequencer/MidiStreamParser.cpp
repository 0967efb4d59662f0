#include "sequencer/MidiStreamParser.h"

namespace {
constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kFirstSystem = 0xF0;
constexpr uint8_t kFirstRealTime = 0xF8;
constexpr uint8_t kProgramChange = 0xC0, kChannelPressure = 0xD0;
}  // namespace

int CMidiStreamParser::DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == kProgramChange || kind == kChannelPressure ? 1 : 2;
}

void CMidiStreamParser::Reset() {
  m_Status = 0;
  m_Have = 0;
}

bool CMidiStreamParser::Feed(uint8_t byte, MidiMessage* message) {
  if (byte >= kFirstRealTime) return false;  // clock, start, stop, active sensing: between any bytes
  if (byte & kStatusBit) {
    // System exclusive and system common end running status; their data
    // bytes then find no status and are dropped.
    m_Status = byte < kFirstSystem ? byte : 0;
    m_Have = 0;
    return false;
  }
  if (m_Status == 0) return false;
  if (m_Have == 0 && DataBytes(m_Status) == 2) {
    m_First = byte;
    m_Have = 1;
    return false;
  }
  message->status = m_Status;
  message->data1 = m_Have == 0 ? byte : m_First;
  message->data2 = m_Have == 0 ? 0 : byte;
  m_Have = 0;  // the status runs on for the next message
  return true;
}
