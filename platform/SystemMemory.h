#pragma once
#include <cstdint>

// Physical memory as the system reports it, in bytes.
struct MemoryStatus {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;  // what programs can still get without swapping
  uint32_t loadPercent = 0;        // 0..100, the share of memory in use
};

// Reads the figures from the text of /proc/meminfo; false when it holds no
// usable total. Without a "MemAvailable" line, free + buffers + cache is used.
bool ParseMemInfo(const char* text, MemoryStatus* status);

// The query start-up and the resources screen use; false when unknown.
bool QueryMemoryStatus(MemoryStatus* status);

// Replaces the system query (tests); null restores it.
using MemoryQuery = bool (*)(MemoryStatus* status);
void SetMemoryQuery(MemoryQuery query);
