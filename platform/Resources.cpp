/*
 * Looks resources up in the built-in table, by a linear scan on type and name or directly by
 * index, and hands out the table's own pointers without copying.
 */
#include "platform/Resources.h"

#include <strings.h>

#include "platform/ResourceTable.h"

bool FindResource(const char* type, const char* name, const uint8_t** data, size_t* size) {
  if (!type || !name) return false;
  // The first match wins if two entries differ only in case.
  for (size_t i = 0; i < g_ResourceCount; ++i) {
    const ResourceEntry& entry = g_ResourceTable[i];
    if (strcasecmp(entry.type, type) == 0 && strcasecmp(entry.name, name) == 0) {
      // A null output pointer skips that value.
      if (data) *data = entry.data;
      if (size) *size = entry.size;
      return true;
    }
  }
  return false;
}

size_t ResourceCount() { return g_ResourceCount; }

bool GetResource(size_t index, const char** type, const char** name, const uint8_t** data, size_t* size) {
  if (index >= g_ResourceCount) return false;
  const ResourceEntry& entry = g_ResourceTable[index];
  if (type) *type = entry.type;
  if (name) *name = entry.name;
  if (data) *data = entry.data;
  if (size) *size = entry.size;
  return true;
}
