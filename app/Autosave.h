#pragma once
#include <cstdint>
#include <string>

class CStudio;

// The backup that keeps an unsaved song through a crash or a killed
// process: while the song differs from the one saved, it is written every
// interval (and when SIGTERM or SIGHUP asks the program to end) to
// "autosave.song" in the program folder, the same atomic way as songs,
// with the song's own path beside it in "autosave.name". A clean exit
// removes both. The next start offers a backup newer than its song; one the
// user declines is kept aside as "autosave-previous.song". Main thread only.
class CAutosave {
public:
  static constexpr uint32_t kDefaultIntervalMs = 60000;

  explicit CAutosave(CStudio& studio) : m_Studio(studio) {}

  // From now on the song is written every intervalMs while it has unsaved changes.
  void Start(uint32_t intervalMs, uint32_t now);
  // The main loop's check: writes the backup when it is due.
  void Poll(uint32_t now);
  // Writes the backup now if the song has changes not yet in it; false when
  // a write failed.
  bool WriteIfChanged();
  // A clean exit: the backup is no longer needed (one whose restore
  // question went unanswered stays for the next start).
  void Remove();
  // At start-up: asks "Restore Unsaved Song?" when a backup newer than its
  // song is there; Yes opens it under its song's name, marked unsaved.
  // True when it was restored.
  bool OfferRestore();

  std::string BackupPath() const { return Path(kBackupName); }
  std::string NamePath() const { return Path(kNameFile); }

private:
  static constexpr const char* kBackupName = "autosave.song";
  static constexpr const char* kNameFile = "autosave.name";
  static constexpr const char* kPreviousBackup = "autosave-previous.song";
  static constexpr const char* kPreviousName = "autosave-previous.name";

  std::string Path(const char* name) const;
  bool Write();
  std::string ReadSongName() const;
  bool NewerThanItsSong(const std::string& song) const;
  void KeepAside();

  CStudio& m_Studio;
  uint32_t m_IntervalMs = kDefaultIntervalMs;
  uint32_t m_LastCheck = 0;
  uint64_t m_WrittenRevision = 0;
  bool m_Started = false;
  bool m_LeaveForNextStart = false;  // the restore question went unanswered
};
