/*
 * Packs, unpacks and blends 16-bit pixels according to one shared set of format flags. The flags
 * are read again on each call, so changing them reinterprets pixels already stored without
 * converting them.
 */
#include "gfx/Colour.h"

namespace {
uint32_t g_FormatFlags = PIXEL_FORMAT_565;

bool Is565() { return (g_FormatFlags & PIXEL_FORMAT_565) != 0; }
// When both format bits are set, 5-6-5 wins.
bool Is555() { return !Is565() && (g_FormatFlags & PIXEL_FORMAT_555) != 0; }
}  // namespace

void SetPixelFormatFlags(uint32_t flags) { g_FormatFlags = flags; }
uint32_t PixelFormatFlags() { return g_FormatFlags; }

uint16_t MakeColour(int r, int g, int b) {
  // Channels wrap instead of saturating: 256 becomes 0.
  r &= 0xFF;
  g &= 0xFF;
  b &= 0xFF;
  // For example, 255, 128, 0 packs to 0xF800 | 0x0400 = 0xFC00.
  if (Is565()) return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
  if (Is555()) return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
  return 0;
}

void SplitColour(uint16_t c, int* r, int* g, int* b) {
  if (Is565()) {
    *r = (c >> 8) & 0xF8;
    *g = (c >> 3) & 0xFC;
    *b = (c & 0x1F) << 3;
  } else if (Is555()) {
    *r = (c >> 7) & 0xF8;
    *g = (c >> 2) & 0xF8;
    *b = (c & 0x1F) << 3;
  } else {
    *r = *g = *b = 0;
  }
}

uint16_t BlendColour(uint16_t d, uint16_t s, int a) {
  if (Is565()) return BlendColour565(d, s, a);
  if (Is555()) {
    int r = BlendChannel((d >> 10) & 0x1F, (s >> 10) & 0x1F, a);
    int g = BlendChannel((d >> 5) & 0x1F, (s >> 5) & 0x1F, a);
    int b = BlendChannel(d & 0x1F, s & 0x1F, a);
    return static_cast<uint16_t>(((r << 10) | (g << 5) | b) & 0xFFFF);
  }
  return 0;
}
