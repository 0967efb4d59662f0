/*
 * Turns the kernel's memory report into byte totals and a load percentage. QueryMemoryStatus goes
 * to the replacement query when one is set, otherwise to QuerySystem, which reads /proc/meminfo
 * into a buffer and hands it to ParseMemInfo. ParseMemInfo writes the status only on success.
 */
#include "platform/SystemMemory.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint64_t kBytesPerKilobyte = 1024;
constexpr size_t kMemInfoLimit = 16384;

MemoryQuery g_Query = nullptr;

// The value in kB of a "Name:   123 kB" line, or false when the line is absent.
bool FindField(const char* text, const char* name, uint64_t* kilobytes) {
  size_t length = std::strlen(name);
  for (const char* line = text; line && *line; line = std::strchr(line, '\n')) {
    if (*line == '\n') ++line;
    // The colon test rejects a longer field name that merely begins with the one sought.
    if (std::strncmp(line, name, length) == 0 && line[length] == ':')
      return std::sscanf(line + length + 1, "%" SCNu64, kilobytes) == 1;
  }
  return false;
}

bool QuerySystem(MemoryStatus* status) {
  FILE* file = std::fopen("/proc/meminfo", "rb");
  if (!file) return false;
  static char text[kMemInfoLimit];  // main thread only; keeps the stack small
  // One byte is held back for the terminator, since the parser needs a C string.
  size_t length = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  text[length] = '\0';
  return ParseMemInfo(text, status);
}
}  // namespace

bool ParseMemInfo(const char* text, MemoryStatus* status) {
  uint64_t total = 0, available = 0;
  if (!text || !FindField(text, "MemTotal", &total) || total == 0) return false;
  if (!FindField(text, "MemAvailable", &available)) {
    uint64_t free = 0, buffers = 0, cached = 0;
    FindField(text, "MemFree", &free);
    FindField(text, "Buffers", &buffers);
    FindField(text, "Cached", &cached);
    available = free + buffers + cached;
  }
  // Keeps the unsigned subtraction below from wrapping.
  if (available > total) available = total;
  status->totalPhysical = total * kBytesPerKilobyte;
  status->availablePhysical = available * kBytesPerKilobyte;
  // Rounds down: total 16000 and available 5000 give 1100000 / 16000 = 68.
  status->loadPercent = static_cast<uint32_t>((total - available) * 100 / total);
  return true;
}

bool QueryMemoryStatus(MemoryStatus* status) { return g_Query ? g_Query(status) : QuerySystem(status); }

void SetMemoryQuery(MemoryQuery query) { g_Query = query; }
