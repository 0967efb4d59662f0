#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Writes a file so that a failure never loses the previous version: the data
// goes to a new file in the same folder, which is flushed to disk and only
// then renamed over the old one, and the folder is synced after the rename.
// Until Commit succeeds the old file is untouched. The new file keeps the old
// one's permission bits (a first save gets 0666 less the umask); a symbolic
// link is written through to its target; anything but a regular file is
// never replaced. The temporary file is removed if the program is ended by
// SIGTERM, SIGINT or SIGHUP while it is being written; it is locked (flock)
// while it exists, so that the next start can tell one a killed run left
// from one another copy of the program is writing.
class CAtomicFile {
public:
  CAtomicFile() = default;
  ~CAtomicFile();  // abandons an uncommitted file
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // The stream to write to, or null (errno says why) when the temporary file
  // cannot be created or `path` names something other than a regular file.
  // With `modeOf`, the new file takes that file's permission bits instead of
  // the old one's (a new file's when it is missing): a copy is as private as
  // its original.
  FILE* Open(const std::string& path, const char* modeOf = nullptr);
  // Flushes, syncs and renames; false (and the old file kept) on any failure
  // before the rename. False also when the folder cannot be synced after it:
  // the new file is then in place but might not survive a power loss. On
  // false errno holds the first failure's reason.
  bool Commit();
  // Drops the new file; the old one stays as it was.
  void Abort();

  // Tests make every write after this many bytes fail, as a full disk would.
  static void FailWritesAfterForTesting(long bytes);

private:
  bool CreateTemporary(unsigned mode, bool exactMode);

  FILE* m_File = nullptr;
  std::string m_Path;  // the file replaced: `path` with its links followed
  std::string m_TempPath;
  int m_Descriptor = -1;
  int m_WriteError = 0;  // errno of the last write the stream refused
  int m_CleanupSlot = -1;  // the temporary file's place in CTempFileRegistry
};
