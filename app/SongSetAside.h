#pragma once
#include <string>

#include "platform/ProgramGlobals.h"

class CStudio;

// Takes the studio's open song out of the engine so that an offline render
// can have the engine, the song and the transport to itself, then puts it
// back as it was: the notes, instruments, effects and mixer (through a song
// file with every chunk, in the system's temporary folder), and what a song
// file does not hold: the song's path, solo, the metronome, the transport's
// position, loop, zoom, grid and follow mode, and playback itself. The undo
// history and the clipboard stay untouched. Main thread only.
class CSongSetAside {
public:
  explicit CSongSetAside(CStudio& studio) : m_Studio(studio) {}
  ~CSongSetAside();
  CSongSetAside(const CSongSetAside&) = delete;
  CSongSetAside& operator=(const CSongSetAside&) = delete;

  // Stops playback, writes the song aside and stops the engine; false (and
  // the song playing on as before) when the song cannot be written.
  bool Take();
  // Starts the engine again and loads the song back; false when it does not
  // load (the file is then kept and File() names it).
  bool Restore();
  // The song file set aside: what a render of the song reads.
  const std::string& File() const { return m_File; }

private:
  struct PlayState {
    bool playing = false;
    int position = 0, viewStart = 0;
    int loopStart = 0, loopEnd = 0;
    bool loopMode = false, follow = false;
    int zoom = 0, grid = 0;
    int solo = 0;
    bool metronome = false;
  };

  void NotePlayState();
  void RestorePlayState();
  bool WriteSong();
  bool StillNamed() const;
  void ReleaseFile();

  CStudio& m_Studio;
  PlayState m_State;
  std::string m_File;
  int m_Lock = -1;  // holds the file's lock while the export runs
  char m_SongPath[kMaxPath] = {};
  bool m_Taken = false;
};
