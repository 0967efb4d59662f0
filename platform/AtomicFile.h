#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Writes a file so that a failure never loses the previous version: the data
// goes to a new file in the same folder, which is flushed to disk and only
// then renamed over the old one. Until Commit succeeds the old file is untouched.
class CAtomicFile {
public:
  CAtomicFile() = default;
  ~CAtomicFile();  // abandons an uncommitted file
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // The stream to write to, or null when the temporary file cannot be created.
  FILE* Open(const std::string& path);
  // Flushes, syncs and renames; false (and the old file kept) on any failure.
  bool Commit();
  // Drops the new file; the old one stays as it was.
  void Abort();

  // Tests make every write after this many bytes fail, as a full disk would.
  static void FailWritesAfterForTesting(long bytes);

private:
  FILE* m_File = nullptr;
  std::string m_Path;
  std::string m_TempPath;
  int m_Descriptor = -1;
};
