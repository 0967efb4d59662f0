#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/Surface.h"

// Number of characters of a marked strip, in this order: printable ASCII 32 to
// 126, '_' once more, then the 48 accented letters and signs of the old PC
// character set's upper half, written in their Windows-1252 codes.
constexpr int kMarkedFontCharacters = 144;
extern const uint8_t kMarkedFontOrder[kMarkedFontCharacters];

// A proportional font: glyphs side by side in one strip, each character
// looked up as an unsigned byte in an offset and a width table (width 0 =
// not in the font). The strip's top-left pixel is its transparent colour.
class CBitmapFont {
public:
  // Strip plus "INFO" metrics: glyph count, height, then (code, width) pairs;
  // the widths must add up to the strip's width and the height must be its
  // height, or the load fails and the font measures and draws nothing.
  bool LoadInfoFont(const char* name);
  bool LoadInfoFontFromMemory(const uint8_t* bitmap, size_t bitmapSize, const uint8_t* info,
                              size_t infoSize);
  // A strip whose top row marks the glyph cells (runs of one colour on
  // another), glyphs in rows 2 and below.
  bool LoadMarkedFont(const char* name);
  bool LoadMarkedFontFromMemory(const uint8_t* bitmap, size_t bitmapSize);

  // Draws text with its top-left corner at (x, y); x = -1 centres it on dest.
  // mode is a blit mode: BLIT_STENCIL paints the glyphs in colour, BLIT_KEYED
  // draws them in their own colours.
  void DrawText(CSurface& dest, int x, int y, const char* text, uint16_t colour, uint8_t mode) const;
  int TextWidth(const char* text) const;
  // How many characters of text to put on a line at most maxWidth wide: all
  // of them when they fit, else up to and including the last space (0 when
  // there is none); a carriage return ends the line and is counted.
  int FitText(const char* text, int maxWidth) const;
  int Width(uint8_t c) const { return m_Widths[c]; }
  int Height() const { return m_Height; }

  uint8_t m_GlyphCount = 0;
  uint8_t m_Height = 0;
  int32_t m_SourceRow = 0;  // first strip row the glyphs occupy
  int16_t m_Offsets[256] = {};
  int16_t m_Widths[256] = {};
  CSurface m_Strip;

private:
  void ClearTables();
  bool Fail();
};
