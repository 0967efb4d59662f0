/*
 * Builds the file image by appending bytes to one vector that starts with the 14-byte header. Each
 * event goes through Delta, which turns its absolute time into a distance from the previous event,
 * and then adds its status and data bytes. Tracks run strictly one after another, BeginTrack,
 * events in time order, EndTrack, because the track count and chunk length are patched into bytes
 * already written. A misuse clears m_Ok for good instead of stopping the caller, and Save then
 * refuses the image.
 */
#include "sequencer/MidiFileWriter.h"

#include <algorithm>
#include <cstdio>

#include "platform/AtomicFile.h"

namespace {

constexpr size_t kTrackCountAt = 10;  // offset of the header's track count
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kMetaStatus = 0xFF;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr int kMaxData = 127;
constexpr int kMaxBend = 16383;
constexpr uint32_t kMaxTempo = 0xFFFFFF;  // three bytes of microseconds
constexpr uint32_t kMaxNameBytes = 255;

int Data(int value) { return std::clamp(value, 0, kMaxData); }

}  // namespace

CMidiFileWriter::CMidiFileWriter(int format, int division) {
  // The upper limit keeps the top bit clear; a set top bit would mark the division as time code
  // instead of ticks per quarter note.
  const int clampedDivision = std::clamp(division, 1, 0x7FFF);
  const uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6,
                            static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                            0, 0,
                            static_cast<uint8_t>(clampedDivision >> 8), static_cast<uint8_t>(clampedDivision)};
  m_Bytes.assign(header, header + sizeof header);
}

// Overwrites four existing bytes, most significant first, so the space must have been reserved
// beforehand.
void CMidiFileWriter::Be32At(size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) m_Bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Splits off seven bits at a time from the low end, then writes the groups in reverse, with the
// top bit set on all but the last. For example, 200 gives groups 0x48 and 0x01 and is written as
// 0x81 0x48. Four groups hold 28 bits, the range kMaxDelta stands for.
void CMidiFileWriter::Number(uint32_t value) {
  uint8_t groups[4];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && count < 4);
  while (count > 1) Byte(groups[--count] | 0x80);
  Byte(groups[0]);
}

void CMidiFileWriter::BeginTrack() {
  if (m_InTrack || m_TrackCount >= kMaxTracks) {
    m_Ok = false;
    return;
  }
  ++m_TrackCount;
  m_Bytes[kTrackCountAt] = static_cast<uint8_t>(m_TrackCount >> 8);
  m_Bytes[kTrackCountAt + 1] = static_cast<uint8_t>(m_TrackCount);
  const uint8_t id[] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
  m_Bytes.insert(m_Bytes.end(), id, id + sizeof id);
  // The last four bytes just added are the length field, zero until EndTrack knows the size.
  m_TrackStart = m_Bytes.size() - 4;
  m_InTrack = true;
  m_Time = 0;
}

void CMidiFileWriter::Delta(uint32_t time) {
  if (!m_InTrack || time < m_Time || time - m_Time > kMaxDelta) {
    m_Ok = false;
    // Raising an earlier time to m_Time keeps the unsigned subtraction below from wrapping around.
    time = std::max(time, m_Time);
  }
  Number(std::min(time - m_Time, kMaxDelta));
  m_Time = time;
}

void CMidiFileWriter::Channel(uint32_t time, int status, int channel, int first, int second) {
  Delta(time);
  Byte(status | (channel & 0x0F));
  Byte(first);
  Byte(second);
}

void CMidiFileWriter::NoteOn(uint32_t time, int channel, int key, int velocity) {
  Channel(time, kNoteOn, channel, Data(key), Data(velocity));
}

void CMidiFileWriter::NoteOff(uint32_t time, int channel, int key, int velocity) {
  Channel(time, kNoteOff, channel, Data(key), Data(velocity));
}

void CMidiFileWriter::ProgramChange(uint32_t time, int channel, int program) {
  // One data byte only.
  Delta(time);
  Byte(0xC0 | (channel & 0x0F));
  Byte(program & 0x7F);
}

void CMidiFileWriter::PitchBend(uint32_t time, int channel, int value) {
  const int bend = std::clamp(value, 0, kMaxBend);
  // The centre, 8192, is sent as 0x00 then 0x40.
  Channel(time, kPitchBend, channel, bend & 0x7F, bend >> 7);  // least significant seven bits first
}

void CMidiFileWriter::Meta(uint32_t time, uint8_t type, const uint8_t* data, uint32_t length) {
  Delta(time);
  Byte(kMetaStatus);
  Byte(type);
  Number(length);
  m_Bytes.insert(m_Bytes.end(), data, data + length);
}

void CMidiFileWriter::TrackName(uint32_t time, const std::string& name) {
  const uint32_t length = static_cast<uint32_t>(std::min<size_t>(name.size(), kMaxNameBytes));
  Meta(time, kMetaTrackName, reinterpret_cast<const uint8_t*>(name.data()), length);
}

void CMidiFileWriter::Tempo(uint32_t time, uint32_t microsecondsPerQuarter) {
  const uint32_t us = std::clamp<uint32_t>(microsecondsPerQuarter, 1, kMaxTempo);
  // Big-endian: 500000 microseconds (120 BPM) becomes 07 A1 20.
  const uint8_t data[] = {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)};
  Meta(time, kMetaTempo, data, sizeof data);
}

void CMidiFileWriter::TimeSignature(uint32_t time, int numerator, int denominatorPower, int clocksPerClick,
                                    int thirtySecondsPerQuarter) {
  const uint8_t data[] = {static_cast<uint8_t>(std::clamp(numerator, 1, 255)),
                          static_cast<uint8_t>(std::clamp(denominatorPower, 0, 7)),
                          static_cast<uint8_t>(std::clamp(clocksPerClick, 1, 255)),
                          static_cast<uint8_t>(std::clamp(thirtySecondsPerQuarter, 1, 255))};
  Meta(time, kMetaTimeSignature, data, sizeof data);
}

void CMidiFileWriter::EndTrack(uint32_t time) {
  if (!m_InTrack) {
    m_Ok = false;
    return;
  }
  Meta(time, kMetaEndOfTrack, nullptr, 0);
  // The length leaves out the chunk id and the field itself; a track holding just an end event at
  // time 0 counts 4 bytes (00 FF 2F 00).
  Be32At(m_TrackStart, static_cast<uint32_t>(m_Bytes.size() - (m_TrackStart + 4)));
  m_InTrack = false;
}

bool CMidiFileWriter::Save(const std::string& path) const {
  // An open track still has a zero length field, so it is refused as well.
  if (!m_Ok || m_InTrack) return false;
  CAtomicFile file;
  FILE* out = file.Open(path);
  if (!out) return false;
  if (fwrite(m_Bytes.data(), 1, m_Bytes.size(), out) != m_Bytes.size()) return false;  // the destructor drops it
  return file.Commit();
}
