#pragma once
#include <cstdint>

class CTrackSet;
class CTransport;

// What the "Import" command needs from the studio around the import itself:
// the status line, the mixer's mutes and solo, the channel slot table, the
// play list and the screens. The studio supplies one; tests supply a fake.
class CMidiImportHost {
public:
  virtual ~CMidiImportHost() = default;
  // Drawn at once, before the long import starts.
  virtual void ShowStatusNow(const char* text, uint32_t duration) = 0;
  virtual void ShowStatus(const char* text, uint32_t duration) = 0;
  // Solo off, every channel's mute off, and the track screen's buttons with them.
  virtual void ClearMutesAndSolo() = 0;
  virtual void RemoveInstrument(int channel) = 0;
  virtual bool SetInstrumentType(int channel, int type) = 0;
  virtual void RebuildPlayList() = 0;
  virtual void ShowTrackScreen() = 0;
};

constexpr uint32_t kImportingStatusMs = 1500;
constexpr uint32_t kImportCompleteStatusMs = 2000;
constexpr uint32_t kImportErrorStatusMs = 1000;

// The command once the mode (1 by track, 2 by channel) and the file are
// chosen: clears the song, imports the file, rebuilds the play list, returns
// to the start and gives every track that received notes an instrument (a
// drum kit for MIDI channel 10 by channel, a classic synthesizer otherwise).
// Effects and mixer settings stay. Reports "Import Complete", or
// "Import Error" when the file could not be opened or read; returns whether
// the file was read.
bool RunMidiImport(CMidiImportHost& host, const char* path, int mode, CTrackSet& song,
                   CTrackSet* clipboard, CTransport& transport);
