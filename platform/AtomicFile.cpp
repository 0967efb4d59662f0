#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {
std::atomic<long> g_FailAfter{-1};

// A stream over the descriptor that refuses writes past the test's limit.
struct LimitedStream {
  int descriptor;
  long written;
};

ssize_t LimitedWrite(void* cookie, const char* data, size_t size) {
  auto* stream = static_cast<LimitedStream*>(cookie);
  long limit = g_FailAfter.load();
  if (limit >= 0 && stream->written + static_cast<long>(size) > limit) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t done = write(stream->descriptor, data, size);
  if (done > 0) stream->written += done;
  return done;
}

int LimitedClose(void* cookie) {
  delete static_cast<LimitedStream*>(cookie);
  return 0;  // the descriptor is closed by CAtomicFile after syncing
}

int LimitedSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<LimitedStream*>(cookie);
  off64_t where = lseek64(stream->descriptor, *offset, whence);
  if (where < 0) return -1;
  *offset = where;
  return 0;
}

ssize_t LimitedRead(void* cookie, char* data, size_t size) {
  return read(static_cast<LimitedStream*>(cookie)->descriptor, data, size);
}
}  // namespace

void CAtomicFile::FailWritesAfterForTesting(long bytes) { g_FailAfter.store(bytes); }

CAtomicFile::~CAtomicFile() { Abort(); }

FILE* CAtomicFile::Open(const std::string& path) {
  Abort();
  m_Path = path;
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof(suffix));  // includes the terminator
  m_Descriptor = mkstemp(name.data());
  if (m_Descriptor < 0) return nullptr;
  m_TempPath = name.data();
  fchmod(m_Descriptor, 0644);
  cookie_io_functions_t functions{LimitedRead, LimitedWrite, LimitedSeek, LimitedClose};
  m_File = fopencookie(new LimitedStream{m_Descriptor, 0}, "w+", functions);
  if (!m_File) Abort();
  return m_File;
}

bool CAtomicFile::Commit() {
  if (!m_File) return false;
  bool ok = fflush(m_File) == 0 && !ferror(m_File);
  ok = (fclose(m_File) == 0) && ok;
  m_File = nullptr;
  ok = ok && fsync(m_Descriptor) == 0;
  ok = (close(m_Descriptor) == 0) && ok;
  m_Descriptor = -1;
  ok = ok && rename(m_TempPath.c_str(), m_Path.c_str()) == 0;
  if (!ok) unlink(m_TempPath.c_str());
  m_TempPath.clear();
  return ok;
}

void CAtomicFile::Abort() {
  if (m_File) fclose(m_File);
  m_File = nullptr;
  if (m_Descriptor >= 0) close(m_Descriptor);
  m_Descriptor = -1;
  if (!m_TempPath.empty()) unlink(m_TempPath.c_str());
  m_TempPath.clear();
}
