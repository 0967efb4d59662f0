#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/TempFileRegistry.h"

namespace {
std::atomic<long> g_FailAfter{-1};
std::atomic<unsigned> g_NameCounter{0};

constexpr int kMaxLinkHops = 40;   // as the kernel's own limit for a path
constexpr int kNameAttempts = 100;  // temporary names tried before giving up
constexpr unsigned kNewFileMode = 0666;  // less the umask, as any program creates files
constexpr unsigned kPermissionBits = 0777;

// A stream over the descriptor that refuses writes past the test's limit.
struct LimitedStream {
  int descriptor;
  long written;
  int* failure;  // the errno of the last write refused, for Commit to report
};

ssize_t LimitedWrite(void* cookie, const char* data, size_t size) {
  auto* stream = static_cast<LimitedStream*>(cookie);
  long limit = g_FailAfter.load();
  if (limit >= 0 && stream->written + static_cast<long>(size) > limit) {
    errno = ENOSPC;
    *stream->failure = errno;
    return -1;
  }
  ssize_t done = write(stream->descriptor, data, size);
  if (done > 0) stream->written += done;
  if (done < 0) *stream->failure = errno;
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

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// `path` with its symbolic links followed to the file they reach (which
// need not exist yet); empty for a loop of links.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 256, '\0');
    ssize_t length = readlink(path.c_str(), &target[0], target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
    target.resize(static_cast<size_t>(length));
    path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  return std::string();
}

// A name no other writer uses at this moment: pid, a counter and the clock.
std::string TemporaryName(const std::string& path) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long long seed = (static_cast<unsigned long long>(getpid()) << 32) ^
                            (static_cast<unsigned long long>(now.tv_nsec) * 2654435761ull) ^ g_NameCounter.fetch_add(1);
  std::string name = path + ".tmp-";
  for (int i = 0; i < 6; ++i) {
    name += kDigits[seed % 36];
    seed /= 36;
  }
  return name;
}

// Makes what the rename has done permanent: the folder's entry lives in the
// folder, not in the file. File systems that cannot sync a folder say EINVAL.
bool SyncFolder(const std::string& path) {
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool ok = fsync(folder) == 0 || errno == EINVAL;
  close(folder);
  return ok;
}
}  // namespace

void CAtomicFile::FailWritesAfterForTesting(long bytes) { g_FailAfter.store(bytes); }

CAtomicFile::~CAtomicFile() { Abort(); }

FILE* CAtomicFile::Open(const std::string& path, const char* modeOf) {
  Abort();
  m_WriteError = 0;
  m_Path = FollowLinks(path);
  if (m_Path.empty()) {
    errno = ELOOP;
    return nullptr;
  }
  struct stat old;
  const bool exists = stat(m_Path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : ESPIPE;
    return nullptr;
  }
  struct stat model;
  const bool modelled = modeOf ? stat(modeOf, &model) == 0 : exists;
  if (modeOf && modelled) old = model;
  if (!CreateTemporary(modelled ? (old.st_mode & kPermissionBits) : kNewFileMode, modelled)) return nullptr;
  cookie_io_functions_t functions{LimitedRead, LimitedWrite, LimitedSeek, LimitedClose};
  m_File = fopencookie(new LimitedStream{m_Descriptor, 0, &m_WriteError}, "w+", functions);
  if (!m_File) {
    const int error = errno;
    Abort();
    errno = error;
  }
  return m_File;
}

bool CAtomicFile::CreateTemporary(unsigned mode, bool exactMode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(m_Path);
    // Known to the signal handler before it exists, so no moment is left in
    // which a signal could strand it.
    m_CleanupSlot = CTempFileRegistry::Add(name.c_str());
    m_Descriptor = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (m_Descriptor < 0) {
      const int error = errno;
      CTempFileRegistry::Remove(m_CleanupSlot);
      m_CleanupSlot = -1;
      if (error == EEXIST) continue;
      return false;
    }
    m_TempPath = name;
    // The umask applies to a first save only; a replaced file keeps its bits.
    if (exactMode) fchmod(m_Descriptor, mode);
    // Held until the name is gone: the start-up clean-up of what killed runs
    // left never takes a file that is being written.
    flock(m_Descriptor, LOCK_EX | LOCK_NB);
    return true;
  }
  return false;
}

bool CAtomicFile::Commit() {
  if (!m_File) {
    errno = EBADF;
    return false;
  }
  // The first failure's errno is the reason; later steps may change it.
  int error = 0;
  auto step = [&error](bool done) {
    if (!done && !error) error = errno ? errno : EIO;
    return done;
  };
  // A write refused earlier left its reason in the stream's error flag only.
  if (ferror(m_File)) error = m_WriteError ? m_WriteError : EIO;
  errno = 0;
  bool ok = step(fflush(m_File) == 0) && !error;
  ok = step(fclose(m_File) == 0) && ok;
  m_File = nullptr;
  ok = ok && step(fsync(m_Descriptor) == 0);
  ok = ok && step(rename(m_TempPath.c_str(), m_Path.c_str()) == 0);
  if (!ok) unlink(m_TempPath.c_str());
  // Closed (and its lock released) only once the temporary name is gone;
  // after the sync a close has nothing left to fail on.
  close(m_Descriptor);
  m_Descriptor = -1;
  CTempFileRegistry::Remove(m_CleanupSlot);
  m_CleanupSlot = -1;
  m_TempPath.clear();
  ok = ok && step(SyncFolder(m_Path));
  if (!ok) errno = error;
  return ok;
}

void CAtomicFile::Abort() {
  const int error = errno;  // the reason of the failure that led here
  if (m_File) fclose(m_File);
  m_File = nullptr;
  if (m_Descriptor >= 0) close(m_Descriptor);
  m_Descriptor = -1;
  if (!m_TempPath.empty()) unlink(m_TempPath.c_str());
  CTempFileRegistry::Remove(m_CleanupSlot);
  m_CleanupSlot = -1;
  m_TempPath.clear();
  errno = error;
}
