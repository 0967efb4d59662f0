#pragma once
#include <cstdint>
#include <string>

class CStudio;

// The backup that keeps an unsaved song through a crash or a killed
// process: while the song differs from the one saved, it is written every
// interval (and when SIGTERM or SIGHUP asks the program to end) to
// "current.backup" in the backup folder, the same atomic way as songs, with
// the song's own path beside it in "current.name"; both take the song file's
// permission bits. A clean exit removes both; a write that fails keeps the
// previous good backup and says so. The next start offers a backup newer
// than its song; one the user declines is kept aside as "earlier-1.backup",
// the one before it as "earlier-2" and so on, the three latest kept. Main
// thread only.
class CAutosave {
public:
  static constexpr uint32_t kDefaultIntervalMs = 60000;
  static constexpr int kEarlierKept = 3;  // declined backups kept aside

  explicit CAutosave(CStudio& studio) : m_Studio(studio) {}

  // From now on the song is written every intervalMs while it has unsaved changes.
  void Start(uint32_t intervalMs, uint32_t now);
  // The main loop's check: writes the backup when it is due.
  void Poll(uint32_t now);
  // Writes the backup now if the song has changes not yet in it; false (with
  // errno saying why) when a write failed.
  bool WriteIfChanged();
  // The program is made to end: writes the backup, and tells whether it must
  // outlive the exit (the song has unsaved changes). A failed write is
  // reported and leaves the previous backup in place.
  bool WriteForExit();
  // While the song is out of the studio (an export has set it aside) the
  // studio holds no song to write: writes are skipped and the backup
  // written before stays.
  void Hold(bool held) { m_Held = held; }
  // A clean exit: the backup is no longer needed (one whose restore
  // question went unanswered stays for the next start).
  void Remove();
  // At start-up: asks "Restore Unsaved Song?" when a backup newer than its
  // song is there; Yes opens it under its song's name, marked unsaved.
  // True when it was restored. A backup older versions left in the program
  // folder ("autosave.song") is offered the same way.
  bool OfferRestore();

  std::string BackupPath() const { return Path("current", kSongExtension); }
  std::string NamePath() const { return Path("current", kNameExtension); }
  // The n-th most recent backup kept aside (1..kEarlierKept).
  std::string EarlierPath(int n) const { return Path(("earlier-" + std::to_string(n)).c_str(), kSongExtension); }

private:
  // No song can end so: songs always end in ".song".
  static constexpr const char* kSongExtension = ".backup";
  static constexpr const char* kNameExtension = ".name";

  std::string Path(const char* stem, const char* extension) const;
  bool Write();
  void ReportFailedWrite(int error);
  std::string ReadSongName() const;
  bool NewerThanItsSong(const std::string& song) const;
  void KeepAside();
  void AdoptOldBackup();

  CStudio& m_Studio;
  uint32_t m_IntervalMs = kDefaultIntervalMs;
  uint32_t m_LastCheck = 0;
  uint64_t m_WrittenRevision = 0;
  bool m_Started = false;
  bool m_LeaveForNextStart = false;  // the restore question went unanswered
  bool m_Held = false;
};
