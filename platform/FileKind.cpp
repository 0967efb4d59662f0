/*
 * Classifies and compares paths through stat; a null path or failed stat gives Missing or false.
 */
#include "platform/FileKind.h"

#include <sys/stat.h>

FileKind KindOfFile(const char* path) {
  struct stat info;
  if (!path || stat(path, &info) != 0) return FileKind::Missing;
  return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool IsSameFile(const char* first, const char* second) {
  struct stat a, b;
  if (!first || !second || stat(first, &a) != 0 || stat(second, &b) != 0) return false;
  // Inode numbers are unique only within one device.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
