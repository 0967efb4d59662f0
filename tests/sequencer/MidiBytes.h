/*
 * Assembles file images from nested byte vectors: Ev puts a delta time before an event, Cat joins
 * the events, Track adds the chunk id and counted length, and Header goes in front. OpenImage
 * turns the result into a readable stream. Contents are not validated, so malformed images can be
 * built too.
 */
#pragma once
// Small builders for Standard MIDI File images used by the tests.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Seven bits a byte, the lowest group last and the top bit set on all but that one: 129 becomes 81
// 01 in hex, and 0 a single zero byte.
inline Bytes Vlq(uint32_t value) {
  Bytes out{static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

inline Bytes Be32(uint32_t v) {
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes Header(int format, int tracks, int division) {
  return Cat({{'M', 'T', 'h', 'd'}, Be32(6),
              {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
               uint8_t(division >> 8), uint8_t(division)}});
}

inline Bytes Track(const Bytes& events) {
  return Cat({{'M', 'T', 'r', 'k'}, Be32(static_cast<uint32_t>(events.size())), events});
}

// A delta time followed by the event's bytes.
inline Bytes Ev(uint32_t delta, const Bytes& event) { return Cat({Vlq(delta), event}); }

inline Bytes Meta(uint8_t type, const Bytes& data) {
  return Cat({{0xFF, type}, Vlq(static_cast<uint32_t>(data.size())), data});
}

inline Bytes Text(uint8_t type, const std::string& text) {
  return Meta(type, Bytes(text.begin(), text.end()));
}

inline Bytes EndOfTrack() { return Ev(0, {0xFF, 0x2F, 0x00}); }

// A temporary file holding the bytes, positioned at its start.
inline FILE* OpenImage(const Bytes& bytes) {
  // The C library deletes this file when it is closed, so the caller must fclose the stream.
  FILE* file = tmpfile();
  if (!file) return nullptr;
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  return file;
}
