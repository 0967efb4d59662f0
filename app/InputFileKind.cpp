/*
 * Tells a MIDI file from a song file by its first eight bytes at most; a file too short for a test
 * fails it and ends up Unknown.
 */
#include "app/InputFileKind.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/FileKind.h"
#include "sequencer/SongFile.h"

namespace {
constexpr uint32_t kSongHeaderLength = 16;  // the transport chunk's length field
}  // namespace

InputKind ClassifyInputFile(const std::string& path) {
  FILE* file = OpenRegularFile(path.c_str());
  if (!file) return InputKind::Missing;
  uint8_t head[8] = {};
  size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got >= 4 && std::memcmp(head, "MThd", 4) == 0) return InputKind::Midi;
  // Every song file begins with its transport chunk.
  uint32_t length = head[1] | (head[2] << 8) | (head[3] << 16) | (static_cast<uint32_t>(head[4]) << 24);
  // After the tag, the bytes 10 00 00 00 (hex) read lowest first give 16.
  if (got >= 5 && head[0] == SONG_TAG_TRANSPORT && length == kSongHeaderLength) return InputKind::Song;
  return InputKind::Unknown;
}
