/*
 * Loads a font through FreeType and turns its characters into coverage maps, which are blended
 * onto a Canvas. Draw and Width both go through CodepointOf and Render, so measured and drawn text
 * advance alike. The pixel size is set on the shared face at each call.
 */
#include "tools/artwork/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
FT_Face FaceOf(void* p) { return static_cast<FT_Face>(p); }
}

std::string FontPath(const char* file) { return std::string("/usr/share/fonts/truetype/dejavu/") + file; }

uint32_t CodepointOf(uint8_t c) { return c == 0x83 ? 0x0192 : c; }

FontFace::FontFace(const std::string& path) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return;
  // Stored before the font is opened, so the destructor frees the library even if that fails.
  // m_Face then stays null, and Ok() must be checked before rendering or measuring.
  m_Library = library;
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) m_Face = face;
}

FontFace::~FontFace() {
  // The face goes first because it belongs to the library.
  if (m_Face) FT_Done_Face(FaceOf(m_Face));
  if (m_Library) FT_Done_FreeType(static_cast<FT_Library>(m_Library));
}

Glyph FontFace::Render(uint32_t codepoint, int pixelSize, bool mono) {
  Glyph g;
  FT_Face face = FaceOf(m_Face);
  FT_Set_Pixel_Sizes(face, 0, pixelSize);
  FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Char(face, codepoint, flags) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  g.width = slot->bitmap.width;
  g.height = slot->bitmap.rows;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Advances come in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5) becomes 8.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.cover.assign(size_t(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
    for (int x = 0; x < g.width; ++x) {
      // One-bit rows are packed with the leftmost pixel in the highest bit: x = 10 reads bit 5 of
      // byte 1.
      float v = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x] / 255.0f;
      g.cover[size_t(y) * g.width + x] = v;
    }
  }
  return g;
}

int FontFace::Ascender(int pixelSize) {
  FT_Set_Pixel_Sizes(FaceOf(m_Face), 0, pixelSize);
  return static_cast<int>(FaceOf(m_Face)->size->metrics.ascender >> 6);
}

int FontFace::Descender(int pixelSize) {
  FT_Set_Pixel_Sizes(FaceOf(m_Face), 0, pixelSize);
  // FreeType's descender is negative below the baseline. The shift rounds down before the
  // negation, so -200 gives 4.
  return static_cast<int>(-(FaceOf(m_Face)->size->metrics.descender >> 6));
}

void FontFace::Draw(Canvas& c, float x, float y, const std::string& text, int pixelSize, Rgb colour,
                    float alpha) {
  float pen = x;
  for (unsigned char ch : text) {
    Glyph g = Render(CodepointOf(ch), pixelSize, false);
    // The glyph's top counts upwards from the baseline, hence the subtraction: baseline 20 and top
    // 9 start at row 11.
    int ox = static_cast<int>(std::lround(pen)) + g.left, oy = static_cast<int>(std::lround(y)) - g.top;
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < g.width; ++i) c.Blend(ox + i, oy + j, colour, g.cover[size_t(j) * g.width + i] * alpha);
    pen += g.advance;
  }
}

int FontFace::Width(const std::string& text, int pixelSize) {
  int w = 0;
  for (unsigned char ch : text) w += Render(CodepointOf(ch), pixelSize, false).advance;
  return w;
}
