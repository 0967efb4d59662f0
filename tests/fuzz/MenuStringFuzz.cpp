// Menu strings carry labels built from song and patch data: any text must
// parse within the limits, lay out on the screen and draw inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/Surface.h"
#include "ui/DropDownMenu.h"
#include "ui/MenuString.h"
#include "ui/MessagePopup.h"
#include "ui/UiResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool fontsLoaded = LoadUiFonts();
  (void)fontsLoaded;
  static CSurface screen;
  if (screen.IsEmpty()) screen.Create(240, 320);
  std::string text(reinterpret_cast<const char*>(data), size);

  CMenuString items;
  int n = items.Parse(text.c_str(), kPopupMaxItems, kPopupMaxChars);
  if (n < 0 || n > kPopupMaxItems) abort();
  for (int i = 0; i < n; ++i)
    if (items.Id(i) < 0 || items.Id(i) > 99) abort();

  CMessagePopup popup;
  if (popup.Layout(240, 320, text.c_str(), text.c_str())) popup.Draw(screen);

  int x = size > 0 ? static_cast<int8_t>(data[0]) * 4 : 0;
  int y = size > 1 ? static_cast<int8_t>(data[1]) * 4 : 0;
  CDropDownMenu menu;
  if (menu.Layout(240, 320, x, y, text.c_str())) {
    if (menu.Left() < 2 || menu.Top() < 2 || menu.Right() > 238 || menu.Bottom() > 315) abort();
    menu.Draw(screen);
  }
  std::string writable = text;
  CDropDownMenu::MarkCurrent(size > 2 ? data[2] % 100 : 0, writable.data());
  if (writable.size() != text.size()) abort();
  return 0;
}
