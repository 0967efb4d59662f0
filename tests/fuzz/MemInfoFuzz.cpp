// Whatever /proc/meminfo holds, the figures stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SystemMemory.h"

// Parses the input as text and aborts if accepted figures contradict each other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy supplies the terminating zero that the raw input lacks.
  std::string text(reinterpret_cast<const char*>(data), size);
  MemoryStatus status;
  if (ParseMemInfo(text.c_str(), &status)) {
    if (status.availablePhysical > status.totalPhysical || status.loadPercent > 100) abort();
  }
  return 0;
}
