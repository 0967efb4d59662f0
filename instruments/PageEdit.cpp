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
  return MakeParamDesc(id, 0, kind, flags, extra, x, y, min, max, value, label);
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
