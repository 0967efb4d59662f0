/*
 * Builds the file names of exported tracks from the song title, channel number and track name,
 * with fallbacks for parts that end up empty.
 */
#include "app/ExportNames.h"

#include <cstdio>
#include <cstring>

#include "instruments/Instrument.h"

namespace {

const char* InstrumentName(int type) {
  switch (type) {
    case INSTRUMENT_POLYSYNTH: return "Synth";
    case INSTRUMENT_SAMPLER: return "Sampler";
    case INSTRUMENT_DRUMKIT: return "Drums";
    case INSTRUMENT_PADSYNTH: return "Pad";
    default: return "Track";
  }
}

// Keeps what every common file system takes; trailing dots and spaces go too.
std::string FileNamePart(const std::string& text) {
  std::string part;
  for (unsigned char c : text) {
    // The unsigned byte keeps UTF-8 text: values from 0x80 up are not below 0x20. A zero byte is
    // caught before strchr, which would match its own terminator.
    const bool refused = c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
    part.push_back(refused ? '_' : static_cast<char>(c));
  }
  while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
  size_t first = part.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : part.substr(first);
}

}  // namespace

std::string SongTitle(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes: "My.Tune.song" gives "My.Tune", and a name such as ".song" stays
  // whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string StemFileName(const std::string& title, int channel, const std::string& trackName, int instrumentType) {
  std::string name = FileNamePart(trackName);
  if (name.empty()) name = InstrumentName(instrumentType);
  std::string song = FileNamePart(title);
  if (song.empty()) song = "song";
  char number[8];
  // Channel 9 of "Demo" with the track name "Kick/Snare" gives "Demo-10-Kick_Snare.wav"; the mask
  // keeps the number within 01 to 16.
  std::snprintf(number, sizeof number, "%02d", (channel & 15) + 1);
  return song + "-" + number + "-" + name + ".wav";
}
