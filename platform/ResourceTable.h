#pragma once
#include <cstddef>
#include <cstdint>

// One resource the program carries: the files under resources/<type>/ are
// built into the executable (cmake/EmbedResources.cmake writes the table).
struct ResourceEntry {
  const char* type;  // the folder: "BITMAP", "INFO", "JPEG", "WAVE", "DIALOG", ...
  const char* name;  // the file name without its extension
  const uint8_t* data;
  size_t size;
};

extern const ResourceEntry g_ResourceTable[];
extern const size_t g_ResourceCount;
