// Bitmap resources from a hostile source: a decode either fails leaving the
// surface empty or yields a surface whose every pixel can be read; masks
// and marked-font tables stay within the strip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx/Bitmap.h"
#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSurface s;
  if (!DecodeBitmap(s, data, size)) {
    if (!s.IsEmpty() || s.m_Width != 0) abort();
    return 0;
  }
  if (s.m_Width <= 0 || s.m_Height <= 0) abort();
  unsigned sum = 0;
  for (int i = 0; i < s.m_Width * s.m_Height; ++i) sum += s.m_Pixels[i];
  CSurface target;
  target.Create(64, 64);
  Blit(target, -3, -3, s.m_Width, s.m_Height, s, 0, 0, BLIT_KEYED);
  if (BuildMaskFromLowerHalf(s)) MaskedBlit(target, 5, 5, s.m_Width, s.m_Height, s, 0, 0);

  CBitmapFont font;
  if (font.LoadMarkedFontFromMemory(data, size)) {
    for (int c = 0; c < 256; ++c) {
      if (font.m_Widths[c] < 0 || font.m_Offsets[c] < 0) abort();
      if (font.m_Widths[c] > 0 && font.m_Offsets[c] + font.m_Widths[c] > font.m_Strip.m_Width) abort();
    }
    font.DrawText(target, -1, 0, "Quavrion \xe9\xfc!", 0, BLIT_KEYED);
  }
  return static_cast<int>(sum & 0);
}
