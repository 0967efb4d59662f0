#include "app/SongSetAside.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
constexpr int kEngineChannels = 16;
constexpr const char* kFilePattern = "quavrion-export-XXXXXX.song";
constexpr int kSuffixLength = 5;  // ".song"

// A new, empty file of its own in the temporary folder; empty when none can be made.
std::string MakeTemporaryFile() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  const std::string path = (folder / kFilePattern).string();
  std::vector<char> name(path.c_str(), path.c_str() + path.size() + 1);
  const int fd = mkstemps(name.data(), kSuffixLength);
  if (fd < 0) return std::string();
  close(fd);
  return name.data();
}
}  // namespace

CSongSetAside::~CSongSetAside() {
  if (m_Taken) Restore();
  ReleaseFile();
}

void CSongSetAside::NotePlayState() {
  m_State.playing = g_Transport.GetState() == TRANSPORT_PLAYING;
  m_State.position = g_Transport.m_Position;
  m_State.viewStart = g_Transport.m_ViewStart;
  m_State.loopStart = g_Transport.m_LoopStart;
  m_State.loopEnd = g_Transport.m_LoopEnd;
  m_State.loopMode = g_Transport.m_LoopMode;
  m_State.follow = g_Transport.m_Follow;
  m_State.zoom = g_Transport.m_PixelsPerStep;
  m_State.grid = g_Transport.m_GridType;
  m_State.solo = g_Engine.GetSolo();
  m_State.metronome = g_Engine.IsMetronomeOn();
}

// The copy is locked while this run needs it; a killed run's copy is not,
// and the next start removes it. Another copy of the studio starting between
// the write and the lock may take the file for a killed run's: the lock must
// be on the file that is still there under its name, or the copy is made
// again.
bool CSongSetAside::WriteSong() {
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    m_File = MakeTemporaryFile();
    if (m_File.empty()) return false;
    CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
    if (!song.SaveSong(m_File.c_str(), SAVE_ALL)) break;
    m_Lock = open(m_File.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_Lock >= 0 && flock(m_Lock, LOCK_EX | LOCK_NB) == 0 && StillNamed()) return true;
    ReleaseFile();
    unlink(m_File.c_str());
  }
  unlink(m_File.c_str());
  m_File.clear();
  return false;
}

bool CSongSetAside::StillNamed() const {
  struct stat locked {}, named {};
  return fstat(m_Lock, &locked) == 0 && stat(m_File.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
         locked.st_dev == named.st_dev;
}

void CSongSetAside::ReleaseFile() {
  if (m_Lock >= 0) close(m_Lock);
  m_Lock = -1;
}

bool CSongSetAside::Take() {
  if (m_Taken) return true;
  NotePlayState();
  m_Studio.m_TransportCommands.StopAndSilence();
  std::memcpy(m_SongPath, g_SongPath, kMaxPath);
  // The song leaves the studio for a while: a signal meanwhile finds its
  // latest changes in the backup, never the empty studio.
  m_Studio.m_Autosave.WriteIfChanged();
  if (!WriteSong()) {
    if (m_State.playing) m_Studio.m_TransportCommands.StartOrStop();
    return false;
  }
  m_Studio.m_Autosave.Hold(true);
  midi.ClearAll();
  // The mixing thread must not go on playing the song's events.
  RebuildPlayList();
  m_Studio.RemoveAllInstruments();
  m_Studio.RemoveAllEffects();
  g_Engine.Stop();
  m_Taken = true;
  return true;
}

void CSongSetAside::RestorePlayState() {
  g_Transport.SetZoom(m_State.zoom);
  g_Transport.SetGrid(m_State.grid);
  g_Transport.SetLoop(m_State.loopStart, m_State.loopEnd);
  m_Studio.m_TransportCommands.SetLoopMode(m_State.loopMode);
  g_Transport.m_Follow = m_State.follow;
  g_Transport.SetViewStart(m_State.viewStart);
  g_Transport.Locate(m_State.position);
  g_Engine.SetSolo(m_State.solo);
  g_Engine.SetMetronome(m_State.metronome);
  if (m_State.playing) m_Studio.m_TransportCommands.StartOrStop();
}

bool CSongSetAside::Restore() {
  if (!m_Taken) return true;
  m_Taken = false;
  if (!g_Engine.IsOpen()) g_Engine.Start(g_Settings.m_SampleRate, g_Settings.m_Stereo != 0, kEngineChannels);
  g_Engine.SetBypassEffects(g_Settings.m_BypassEffects != 0);
  ConnectSequencerToEngine();
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, m_Studio, &g_Sequencer);
  const bool loaded = song.LoadSongFromPath(m_File.c_str());
  // A song that did not come back must not be written over its backup.
  if (loaded) m_Studio.m_Autosave.Hold(false);
  std::memcpy(g_SongPath, m_SongPath, kMaxPath);
  RebuildPlayList();
  RestorePlayState();
  m_Studio.RefreshScreen();
  m_Studio.UpdateTitle();
  if (loaded) unlink(m_File.c_str());
  ReleaseFile();
  if (!loaded) return false;
  m_File.clear();
  return true;
}
