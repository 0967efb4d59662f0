#pragma once
#include <cstdint>

class CInstrument;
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
  // The mixer as a fresh studio has it: no channel's insert effects, every
  // strip's volume, pan, levels, mute and dry at their defaults, solo off,
  // the master at its default, and the screens' buttons with them.
  virtual void ResetMixer() = 0;
  virtual void RemoveInstrument(int channel) = 0;
  virtual bool SetInstrumentType(int channel, int type) = 0;
  // The instrument the channel holds (null for none), to be set up further.
  virtual CInstrument* GetInstrument(int channel) = 0;
  // The channel strip's volume (0..64) and pan (-128 left .. 127 right).
  virtual void SetMix(int channel, int volume, int pan) = 0;
  virtual void RebuildPlayList() = 0;
  virtual void ShowTrackScreen() = 0;
};

constexpr uint32_t kImportingStatusMs = 1500;
constexpr uint32_t kImportCompleteStatusMs = 2000;
constexpr uint32_t kImportErrorStatusMs = 1000;

// The import modes as the studio's menu offers them; the number chosen is the mode.
constexpr const char* kMidiImportModeMenu =
    "02Import MIDI by Channel,01Import MIDI by Track,03General MIDI";

// The command once the mode (1 by track, 2 by channel, 3 General MIDI) and
// the file are chosen: clears the song, imports the file, rebuilds the play
// list, returns to the start and gives every track that received notes an
// instrument: by track and by channel a classic synthesizer (a drum kit for
// MIDI channel 10 by channel); General MIDI the bundled patch of each
// channel's program (from the patches folder beside the program) with the
// file's opening volume and pan on the channel's strip, and the drum kit for
// channel 10. A synthesizer whose track holds overlapping notes plays them
// all (polyphonic), whatever the mode or the patch. The song starts from a
// fresh studio's state: no effects, the mixer at its defaults (but for what
// General MIDI sets), four beats to the bar, no loop.
// Reports "Import Complete", or "Import Error" when the file could not be
// opened or read; returns whether the file was read.
bool RunMidiImport(CMidiImportHost& host, const char* path, int mode, CTrackSet& song,
                   CTrackSet* clipboard, CTransport& transport);
