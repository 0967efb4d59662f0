#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds a Standard MIDI File in memory: the header, then one track chunk
// after another. Events are given at absolute times in file ticks, which
// never decrease within a track; the writer turns them into delta times.
// Channel events are written in full (no running status), so any reader
// takes them.
class CMidiFileWriter {
public:
  static constexpr uint32_t kMaxDelta = 0x0FFFFFFF;  // the largest four-byte variable-length number
  static constexpr int kMaxTracks = 0xFFFF;

  // Division: ticks per quarter note, 1..0x7FFF.
  CMidiFileWriter(int format, int division);

  void BeginTrack();
  // Channel events; channel 0..15, data bytes are brought into 0..127.
  void NoteOn(uint32_t time, int channel, int key, int velocity);
  void NoteOff(uint32_t time, int channel, int key, int velocity);
  // 14-bit value, 8192 = centre; brought into 0..16383.
  void PitchBend(uint32_t time, int channel, int value);
  void ProgramChange(uint32_t time, int channel, int program);
  // Meta events.
  void TrackName(uint32_t time, const std::string& name);
  void Tempo(uint32_t time, uint32_t microsecondsPerQuarter);
  // Denominator as a power of two (2 = quarter notes).
  void TimeSignature(uint32_t time, int numerator, int denominatorPower, int clocksPerClick,
                     int thirtySecondsPerQuarter);
  // Ends the open track with its end-of-track event.
  void EndTrack(uint32_t time);

  // False once an event went back in time, a delta outgrew four bytes, an
  // event came outside a track or there were too many tracks; such a file
  // is never to be written.
  bool Ok() const { return m_Ok; }
  int TrackCount() const { return m_TrackCount; }
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
  // Writes the whole image through a new file renamed into place; false
  // (nothing left behind) when it is not Ok or the write fails.
  bool Save(const std::string& path) const;

private:
  void Delta(uint32_t time);
  void Channel(uint32_t time, int status, int channel, int first, int second);
  void Meta(uint32_t time, uint8_t type, const uint8_t* data, uint32_t length);
  void Byte(int value) { m_Bytes.push_back(static_cast<uint8_t>(value)); }
  void Number(uint32_t value);  // variable length, most significant group first
  void Be32At(size_t at, uint32_t value);

  std::vector<uint8_t> m_Bytes;
  size_t m_TrackStart = 0;  // offset of the open track's length field
  bool m_InTrack = false;
  uint32_t m_Time = 0;      // the open track's last event time
  int m_TrackCount = 0;
  bool m_Ok = true;
};
