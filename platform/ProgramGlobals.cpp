/*
 * Holds the shared program state and fills the directory buffer; each setter checks the length
 * before copying, so a failure leaves the old value in place.
 */
#include "platform/ProgramGlobals.h"

#include <unistd.h>

#include <climits>
#include <cstring>

char g_ProgramDir[kMaxPath] = ".";
char g_SongPath[kMaxPath] = "";
int g_CurrentChannel = 0;

bool SetProgramDirFromPath(const char* executablePath) {
  if (!executablePath) return false;
  const char* slash = std::strrchr(executablePath, '/');
  if (!slash) return false;
  size_t length = static_cast<size_t>(slash - executablePath);
  // For "/tool" the slash is at offset 0, and the folder would otherwise come out empty.
  if (length == 0) length = 1;  // the root keeps its '/'
  if (length >= kMaxPath) return false;
  std::memcpy(g_ProgramDir, executablePath, length);
  g_ProgramDir[length] = '\0';
  return true;
}

bool InitProgramDir() {
  char path[PATH_MAX];
  // readlink adds no terminator, so one byte is kept back for it.
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return SetProgramDirFromPath(path);
}

bool SetProgramDir(const char* folder) {
  if (!folder || !folder[0]) return false;
  size_t length = std::strlen(folder);
  while (length > 1 && folder[length - 1] == '/') --length;
  if (length >= kMaxPath) return false;
  std::memcpy(g_ProgramDir, folder, length);
  g_ProgramDir[length] = '\0';
  return true;
}
