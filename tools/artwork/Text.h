#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artwork/Canvas.h"

// Glyphs rasterized by FreeType from a font file: hinted one-bit glyphs for
// the program's bitmap fonts (crisp when painted as a stencil) and smooth
// ones for the pictures.
struct Glyph {
  int width = 0, height = 0, left = 0, top = 0, advance = 0;
  std::vector<float> cover;  // width x height, 0..1
};

class FontFace {
public:
  explicit FontFace(const std::string& path);
  ~FontFace();
  bool Ok() const { return m_Face != nullptr; }
  Glyph Render(uint32_t codepoint, int pixelSize, bool mono);
  int Ascender(int pixelSize);
  int Descender(int pixelSize);  // positive
  // Smooth text with its baseline at y.
  void Draw(Canvas& c, float x, float y, const std::string& latin1, int pixelSize, Rgb colour,
            float alpha = 1);
  int Width(const std::string& latin1, int pixelSize);
  // Centred on x.
  void DrawCentred(Canvas& c, float x, float y, const std::string& latin1, int pixelSize,
                   Rgb colour, float alpha = 1) {
    Draw(c, x - Width(latin1, pixelSize) / 2.0f, y, latin1, pixelSize, colour, alpha);
  }

private:
  void* m_Library = nullptr;
  void* m_Face = nullptr;
};

// The character a byte of Windows-1252 text stands for.
uint32_t CodepointOf(uint8_t c);

// Fonts from fonts-dejavu-core.
std::string FontPath(const char* file);
