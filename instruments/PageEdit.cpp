#include "instruments/PageEdit.h"

namespace {

bool Listed(int id, const int* ids, int count) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

}  // namespace

ParamDesc PageEntry(int id, uint8_t kind, uint16_t flags, uint16_t extra, int x, int y, float min, float max,
                    float value, const char* label) {
  ParamDesc d = {};
  d.id = static_cast<uint8_t>(id);
  d.page = 0;
  d.kind = kind;
  d.flags = flags;
  d.extra = extra;
  d.x = x;
  d.y = y;
  d.minimum = min;
  d.maximum = max;
  d.value = value;
  d.label = label;
  return d;
}

void HideEntries(ParamDesc* page, int count, const int* ids, int idCount) {
  for (int i = 0; i < count; ++i) {
    if (page[i].page == 0 && Listed(page[i].id, ids, idCount)) page[i].page = HIDDEN_PAGE;
  }
}

void MoveEntries(ParamDesc* page, int count, const int* ids, int idCount, int y) {
  for (int i = 0; i < count; ++i) {
    if (Listed(page[i].id, ids, idCount)) page[i].y = y;
  }
}

ParamDesc* FindEntry(ParamDesc* page, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (page[i].id == id) return &page[i];
  }
  return nullptr;
}
