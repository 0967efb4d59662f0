/*
 * Tells what kind of file a path leads to, and opens regular files only, for reading.
 */
#include "platform/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileKind KindOfFile(const char* path) {
  struct stat info;
  // Any failure of stat counts as Missing, a folder that may not be searched included.
  if (!path || stat(path, &info) != 0) return FileKind::Missing;
  return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool IsSameFile(const char* first, const char* second) {
  struct stat a, b;
  if (!first || !second || stat(first, &a) != 0 || stat(second, &b) != 0) return false;
  // Inode numbers are unique only within one device.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FILE* OpenRegularFile(const char* path) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait here.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return nullptr;
  struct stat info;
  int error = 0;
  // Asks the descriptor, not the path, so the answer concerns the file actually opened.
  if (fstat(descriptor, &info) != 0) error = errno;
  else if (S_ISDIR(info.st_mode)) error = EISDIR;
  else if (!S_ISREG(info.st_mode)) error = ESPIPE;
  // Reads of a regular file block as usual.
  else if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  FILE* file = error ? nullptr : fdopen(descriptor, "rb");
  if (!file) {
    if (!error) error = errno;
    close(descriptor);
    errno = error;
  }
  return file;
}
