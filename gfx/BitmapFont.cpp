/*
 * Loads proportional fonts from a bitmap strip, then measures, wraps and draws text with them. Two
 * loaders fill the same offset and width tables: one reads the widths from a metrics block, the
 * other finds the cells by following colour changes along the strip's top row. TextWidth, FitText
 * and DrawText look characters up in those tables, and DrawText copies each glyph out of the strip
 * through Blit. A rejected load ends in Fail, which leaves the tables zeroed, so text then has no
 * width and nothing is drawn.
 */
#include "gfx/BitmapFont.h"

#include <cstring>

#include "gfx/Bitmap.h"
#include "gfx/Blit.h"
#include "platform/Resources.h"

namespace {
constexpr int kMarkedGlyphCount = 145;
constexpr int kMarkedSourceRow = 2;
constexpr int kMarkerGap = 3;  // columns at the end of every marked cell that are not glyph
constexpr size_t kInfoHeader = 2;
}  // namespace

const uint8_t kMarkedFontOrder[kMarkedFontCharacters] = {
    // ASCII 32..126
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118,
    119, 120, 121, 122, 123, 124, 125, 126,
    '_',
    // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥, then P standing for the peseta sign
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 'P',
    // ƒ á í ó ú ñ Ñ ª º ¿ ¬ ¬ ½ ¼ ¡ « »
    0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAC, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB,
    0xBB};

void CBitmapFont::ClearTables() {
  std::memset(m_Offsets, 0, sizeof(m_Offsets));
  std::memset(m_Widths, 0, sizeof(m_Widths));
}

// Returns false so that a loader can undo a half-finished load and report it in one statement.
bool CBitmapFont::Fail() {
  ClearTables();
  m_GlyphCount = 0;
  m_Height = 0;
  m_Strip.Free();
  return false;
}

bool CBitmapFont::LoadInfoFont(const char* name) {
  const uint8_t *bitmap = nullptr, *info = nullptr;
  size_t bitmapSize = 0, infoSize = 0;
  if (!name || !FindResource("BITMAP", name, &bitmap, &bitmapSize) ||
      !FindResource("INFO", name, &info, &infoSize))
    return Fail();
  return LoadInfoFontFromMemory(bitmap, bitmapSize, info, infoSize);
}

bool CBitmapFont::LoadInfoFontFromMemory(const uint8_t* bitmap, size_t bitmapSize,
                                         const uint8_t* info, size_t infoSize) {
  ClearTables();
  if (!DecodeBitmap(m_Strip, bitmap, bitmapSize)) return Fail();
  m_Strip.m_ColourKey = m_Strip.GetPixel(0, 0);
  m_Strip.m_Alpha = 255;
  if (!info || infoSize < kInfoHeader) return Fail();
  int count = info[0];
  // Checked before the loop reads the pairs: 3 glyphs need 2 + 2 * 3 = 8 bytes.
  if (count == 0 || infoSize < kInfoHeader + 2 * static_cast<size_t>(count)) return Fail();
  if (info[1] != m_Strip.m_Height) return Fail();
  m_GlyphCount = static_cast<uint8_t>(count);
  m_Height = info[1];
  m_SourceRow = 0;
  // Offsets are the running sum of the widths: 5, 7 and 4 give offsets 0, 5 and 12 and a final
  // position of 16, which must be the strip's width. If a code is repeated, its later pair wins,
  // but both widths still advance the position.
  int position = 0;
  for (int k = 0; k < count; ++k) {
    uint8_t code = info[kInfoHeader + 2 * k];
    uint8_t width = info[kInfoHeader + 2 * k + 1];
    m_Offsets[code] = static_cast<int16_t>(position);
    m_Widths[code] = width;
    position += width;
  }
  if (position != m_Strip.m_Width) return Fail();
  return true;
}

bool CBitmapFont::LoadMarkedFont(const char* name) {
  const uint8_t* bitmap = nullptr;
  size_t bitmapSize = 0;
  if (!name || !FindResource("BITMAP", name, &bitmap, &bitmapSize)) return Fail();
  return LoadMarkedFontFromMemory(bitmap, bitmapSize);
}

bool CBitmapFont::LoadMarkedFontFromMemory(const uint8_t* bitmap, size_t bitmapSize) {
  ClearTables();
  if (!DecodeBitmap(m_Strip, bitmap, bitmapSize)) return Fail();
  // The height left below the marker rows must fit the 8-bit m_Height, and the scan starts from
  // pixel 1 of the top row, so that column has to exist.
  if (m_Strip.m_Height <= kMarkedSourceRow || m_Strip.m_Height - kMarkedSourceRow > 255 ||
      m_Strip.m_Width < 2)
    return Fail();
  m_Strip.m_ColourKey = m_Strip.GetPixel(0, 0);
  m_Strip.m_Alpha = 255;
  m_GlyphCount = kMarkedGlyphCount;
  m_SourceRow = kMarkedSourceRow;
  m_Height = static_cast<uint8_t>(m_Strip.m_Height - kMarkedSourceRow);
  auto assign = [&](int index, int start, int end) {
    uint8_t code = kMarkedFontOrder[index];
    // A cell from 1 to 12 holds a glyph 12 - 1 - 3 = 8 columns wide. A cell no wider than the gap
    // gets width 0, which DrawText skips.
    int width = end - start - kMarkerGap;
    m_Offsets[code] = static_cast<int16_t>(start);
    m_Widths[code] = static_cast<int16_t>(width > 0 ? width : 0);
  };
  uint16_t previous = m_Strip.GetPixel(1, 0);
  bool on = true;
  int start = 1;
  int index = 0;
  // A cell is a run of the starting colour plus the run of the other colour after it, so only
  // every second colour change closes one. With colour A in columns 1 to 8, B in 9 to 11 and A
  // again at 12, the first cell is 1 to 12 and the next starts at 12.
  for (int x = 1; x < m_Strip.m_Width && index < kMarkedFontCharacters; ++x) {
    uint16_t colour = m_Strip.GetPixel(x, 0);
    if (colour == previous) continue;
    previous = colour;
    on = !on;
    if (on) {
      assign(index++, start, x);
      start = x;
    }
  }
  // The last cell has no colour change after it, so the strip's edge closes it. Characters beyond
  // the cells found keep width 0.
  if (index < kMarkedFontCharacters) assign(index, start, m_Strip.m_Width);
  return true;
}

void CBitmapFont::DrawText(CSurface& dest, int x, int y, const char* text, uint16_t colour,
                           uint8_t mode) const {
  if (!text) return;
  // Any negative x centres the text, and values below -1 also shift it right and down by -x - 1.
  // On a dest 100 wide, text 40 wide with x = -3 starts at 30 + 2 = 32, with y lowered by 2.
  if (x < 0) {
    int shift = -x - 1;
    x = ((dest.m_Width - TextWidth(text)) >> 1) + shift;
    y += shift;
  }
  // Blit takes the stencil colour from the destination surface, so it must be set before the loop;
  // it stays set afterwards.
  dest.m_PaintColour = colour;
  int pen = 0;
  for (const char* p = text; *p; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    int w = m_Widths[c];
    // A space moves the pen without a blit; a character missing from the font does neither.
    if (c != ' ' && w > 0)
      Blit(dest, x + pen, y, w, m_Height, m_Strip, m_Offsets[c], m_SourceRow, mode);
    pen += w;
  }
}

int CBitmapFont::TextWidth(const char* text) const {
  if (!text) return 0;
  int width = 0;
  for (const char* p = text; *p; ++p) width += m_Widths[static_cast<uint8_t>(*p)];
  return width;
}

// The running width has to stay below maxWidth. With characters 10 wide and maxWidth 45, "ab cd"
// reaches 50 at 'd' and returns 3, the count up to and including the space. The width test comes
// before the break is noted, so a space that itself overflows is not a break. A result of 0 means
// no progress, which a caller looping over lines must handle.
int CBitmapFont::FitText(const char* text, int maxWidth) const {
  if (!text) return 0;
  int sum = 0;
  int lastBreak = 0;
  int i = 0;
  for (; text[i]; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    sum += m_Widths[c];
    if (sum >= maxWidth) return lastBreak;
    if (c == '\r') return i + 1;
    if (c == ' ') lastBreak = i + 1;
  }
  return i;
}
