/*
 * Builds a comma-separated string of numbered items in one static buffer, emptied and refilled by
 * each call. Volume comes first, then the flagged descriptors of the owner's page. AddItem skips
 * an item that breaks a limit, so a shorter one after it can still get in.
 */
#include "ui/ControllerMenu.h"

#include <cstdio>
#include <cstring>

#include "ui/PageOwner.h"

namespace {
constexpr int kLargestItemId = 99;  // menu items are numbered with two digits

struct MenuText {
  char text[CONTROLLER_MENU_MAX_CHARS + 1];
  int length;
  int items;
};

// Appends one item when it fits whole within the drop-down's limits.
void AddItem(MenuText& menu, int itemId, const char* label) {
  if (menu.items >= CONTROLLER_MENU_MAX_ITEMS || itemId < 1 || itemId > kLargestItemId) return;
  char item[CONTROLLER_MENU_MAX_CHARS + 2];
  // snprintf returns the length the whole item needs, even when it was cut to the buffer, so the
  // check below also rejects cut items. Id 7 with label "Pan" after another item gives ",07Pan", n
  // = 6.
  int n = std::snprintf(item, sizeof item, "%s%02d%s", menu.length > 0 ? "," : "", itemId, label ? label : "");
  if (n < 0 || menu.length + n > CONTROLLER_MENU_MAX_CHARS) return;
  std::memcpy(menu.text + menu.length, item, static_cast<size_t>(n) + 1);
  menu.length += n;
  ++menu.items;
}
}  // namespace

const char* BuildControllerMenu(CPageOwner* owner, int omitDefault) {
  static MenuText menu;
  menu.text[0] = '\0';
  menu.length = 0;
  menu.items = 0;
  if (!omitDefault) AddItem(menu, 1, "Volume");
  ParamDesc* descs = nullptr;
  int count = 0;
  // Without an owner or a page the menu is still valid: it holds Volume, or nothing when that was
  // omitted.
  if (!owner || !owner->GetPage(&descs, &count) || !descs) return menu.text;
  for (int i = 0; i < count; ++i)
    if (descs[i].flags & PARAM_CONTROLLER) AddItem(menu, descs[i].id + 1, descs[i].label);
  return menu.text;
}
