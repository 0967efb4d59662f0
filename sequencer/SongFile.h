#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class CAudioEngine;
class CSequencer;
class CSongSlots;
class CTrackSet;
class CTransport;

// Song chunk tags. Every chunk but the end carries a 32-bit length that
// counts itself (body + 4).
constexpr uint8_t SONG_TAG_END = 0;
constexpr uint8_t SONG_TAG_TRANSPORT = 1;
constexpr uint8_t SONG_TAG_NOTES = 2;
constexpr uint8_t SONG_TAG_MIXER = 3;
constexpr uint8_t SONG_TAG_EFFECTS = 5;
constexpr uint8_t SONG_TAG_INSTRUMENTS = 6;
constexpr uint8_t SONG_TAG_CONTROLLERS = 7;
constexpr uint8_t SONG_TAG_NAMES = 8;

// The song file: tempo and metre, notes, and optionally controller points,
// mixer settings, instrument patches and effect settings, then track names.
// Main thread only.
class CSongFile {
public:
  CSongFile(CTrackSet& song, CTrackSet* clipboard, CTransport& transport, CAudioEngine& engine,
            CSongSlots& slots, CSequencer* sequencer);

  // Writes the song to a new file beside `path` and renames it into place
  // only when everything was written; false leaves any old file untouched.
  // saveOptions: the optional chunks (1 mixer, 2 instruments, 4 effects, 8 controllers).
  // With modeOf the file takes that file's permission bits (see CAtomicFile).
  // On false errno says why.
  bool SaveSong(const char* path, int saveOptions, const char* modeOf = nullptr);
  // Loads "<program folder>/songs/<name>".
  bool LoadSong(const char* name);
  // Loads a song file from any path. On failure what was loaded before the
  // failing chunk stays in place.
  bool LoadSongFromPath(const char* path);

  // Why the last load failed, when there is more to say than that the file
  // is damaged (a song with more notes than a song may hold); else empty.
  const std::string& FailureReason() const { return m_Failure; }
  // Why the last LoadSongFromPath could not read its file (an errno value);
  // 0 when the file was read but its content was refused.
  int OpenError() const { return m_OpenError; }

  // Song files larger than this are refused before anything is read.
  static constexpr long kMaxFileBytes = 512L * 1024 * 1024;

private:
  bool WriteChunks(FILE* file, int saveOptions);
  bool LoadFromStream(FILE* file, uint64_t fileBytes);

  CTrackSet& m_Song;
  CTrackSet* m_Clipboard;
  CTransport& m_Transport;
  CAudioEngine& m_Engine;
  CSongSlots& m_Slots;
  CSequencer* m_Sequencer;
  std::string m_Failure;
  int m_OpenError = 0;
};
