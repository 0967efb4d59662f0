/*
 * Finds a descriptor by id in an owner's page and formats values for display.
 */
#include "ui/PageOwner.h"

#include <cstdio>

ParamDesc* FindParam(CPageOwner* owner, int id) {
  if (!owner) return nullptr;
  ParamDesc* first = nullptr;
  int count = 0;
  if (!owner->GetPage(&first, &count) || !first) return nullptr;
  // With duplicate ids the first wins.
  for (int i = 0; i < count; ++i)
    if (first[i].id == id) return &first[i];
  return nullptr;
}

void FormatParamValue(char* buffer, size_t size, float value, uint16_t flags) {
  // PARAM_INTEGER wins when both flags are set: 2.9 then shows as 2.
  if (flags & PARAM_INTEGER)
    snprintf(buffer, size, "%d", ParamValueToInt(value));
  else if (flags & PARAM_TWO_DECIMALS)
    snprintf(buffer, size, "%.2f", value);
  else
    snprintf(buffer, size, "%.1f", value);
}
