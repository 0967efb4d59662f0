/*
 * Edits a parameter page in place, finding entries by id with linear searches. Hiding, moving and
 * copying compare before they write, so repeating the same edit on a finished page leaves its
 * layout fields untouched. The array is never resized or reordered, which keeps pointers into it
 * usable.
 */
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
    // The page test leaves entries with a listed id on other pages alone, and skips those already
    // hidden.
    if (page[i].page == 0 && Listed(page[i].id, ids, idCount)) page[i].page = HIDDEN_PAGE;
  }
}

void MoveEntries(ParamDesc* page, int count, const int* ids, int idCount, int y) {
  for (int i = 0; i < count; ++i) {
    if (Listed(page[i].id, ids, idCount) && page[i].y != y) page[i].y = y;
  }
}

// With duplicate ids the first entry wins.
ParamDesc* FindEntry(ParamDesc* page, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (page[i].id == id) return &page[i];
  }
  return nullptr;
}

// `page` must have room for `count` entries.
void CopyEntries(ParamDesc* page, const ParamDesc* from, int count) {
  // Fields that stay as they are are not written, so readers on the mixing
  // thread never meet a write.
  auto keep = [](auto& field, const auto& wanted) {
    if (!(field == wanted)) field = wanted;
  };
  for (int i = 0; i < count; ++i) {
    ParamDesc& to = page[i];
    const ParamDesc& entry = from[i];
    keep(to.id, entry.id);
    keep(to.page, entry.page);
    keep(to.kind, entry.kind);
    keep(to.flags, entry.flags);
    keep(to.extra, entry.extra);
    keep(to.x, entry.x);
    keep(to.y, entry.y);
    keep(to.minimum, entry.minimum);
    keep(to.maximum, entry.maximum);
    keep(to.label, entry.label);
    if (LoadParamValue(&to) != entry.value) StoreParamValue(&to, entry.value);
  }
}
