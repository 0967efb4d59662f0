// Font metrics that do not fit their strip must fail the load; a font that
// loads measures and draws only inside its strip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx/Blit.h"
#include "gfx/BitmapFont.h"
#include "gfx/Surface.h"
#include "platform/Resources.h"

namespace {
void Exercise(const CBitmapFont& font) {
  for (int c = 0; c < 256; ++c) {
    if (font.m_Widths[c] < 0) abort();
    if (font.m_Widths[c] > 0 && font.m_Offsets[c] + font.m_Widths[c] > font.m_Strip.m_Width) abort();
  }
  CSurface target;
  target.Create(240, 32);
  font.DrawText(target, -1, 2, "The quick brown fox 0123 :.,%()", 0xFFFF, BLIT_STENCIL);
  char all[256];
  for (int i = 1; i < 256; ++i) all[i - 1] = static_cast<char>(i);
  all[255] = '\0';
  font.DrawText(target, 0, 0, all, 0, BLIT_KEYED);
  if (font.FitText(all, 100) < 0 || font.TextWidth(all) < 0) abort();
}
}  // namespace

// The first byte chooses: metrics for the program's own strip, or a strip and
// metrics both from the input (the second and third bytes give the split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CBitmapFont font;
  bool loaded;
  if ((data[0] & 1) == 0) {
    const uint8_t* strip = nullptr;
    size_t stripSize = 0;
    if (!FindResource("BITMAP", "BUTTONFONT", &strip, &stripSize)) abort();
    loaded = font.LoadInfoFontFromMemory(strip, stripSize, data + 1, size - 1);
  } else {
    if (size < 3) return 0;
    size_t split = (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) % (size - 2);
    loaded = font.LoadInfoFontFromMemory(data + 3, split, data + 3 + split, size - 3 - split);
  }
  if (!loaded) {
    if (font.TextWidth("AB") != 0) abort();
    return 0;
  }
  Exercise(font);
  return 0;
}
