#include "tools/artwork/Fonts.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "gfx/BitmapFont.h"
#include "tools/artwork/Output.h"
#include "tools/artwork/SmallFont.h"
#include "tools/artwork/Text.h"

namespace {
// The characters of every metrics font: letters, space, digits and signs;
// the header font leaves out ' and !.
std::vector<uint8_t> InfoCharacters(bool withQuoteAndBang) {
  std::vector<uint8_t> chars;
  for (int c = 'A'; c <= 'Z'; ++c) chars.push_back(uint8_t(c));
  for (int c = 'a'; c <= 'z'; ++c) chars.push_back(uint8_t(c));
  chars.push_back(' ');
  for (int c = '0'; c <= '9'; ++c) chars.push_back(uint8_t(c));
  for (char c : std::string(":.,%()-+#?<>/")) chars.push_back(uint8_t(c));
  if (withQuoteAndBang) {
    chars.push_back('\'');
    chars.push_back('!');
  }
  return chars;
}

struct StripLayout {
  const char* name;
  const char* fontFile;
  int height;
  int totalWidth;  // sum of the cell widths the strip must have
  bool mono;
  int spaceWidth;  // 0: the font's own advance
};

struct Cell {
  Glyph glyph;
  int width = 0;
};

// Natural cells at a pixel size, then spread the difference to the wanted
// total evenly over the characters (a pixel more or less of spacing each).
std::vector<Cell> LayoutCells(FontFace& face, const std::vector<uint8_t>& chars, int pixelSize,
                              bool mono, int spaceWidth, int total) {
  std::vector<Cell> cells;
  int sum = 0;
  for (uint8_t c : chars) {
    Cell cell;
    cell.glyph = face.Render(CodepointOf(c), pixelSize, mono);
    cell.width = (c == ' ' && spaceWidth > 0) ? spaceWidth : cell.glyph.advance;
    sum += cell.width;
    cells.push_back(cell);
  }
  int diff = total - sum;
  int n = static_cast<int>(cells.size());
  // Even tracking first, then single pixels where they show least: capitals
  // and digits, widest first, then the rest.
  int each = diff / n;
  for (Cell& cell : cells) cell.width += each;
  diff -= each * n;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  auto rank = [&](int i) {
    uint8_t c = chars[i];
    return (c >= 'A' && c <= 'Z') ? 0 : (c >= '0' && c <= '9') ? 1 : (c >= 'a' && c <= 'z') ? 2 : 3;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return cells[a].glyph.advance > cells[b].glyph.advance;
  });
  for (int k = 0; diff != 0 && k < 4 * n; ++k) {
    Cell& cell = cells[order[k % n]];
    if (diff > 0) {
      ++cell.width;
      --diff;
    } else if (cell.width > cell.glyph.width + 1 && cell.width > 2) {
      --cell.width;
      ++diff;
    }
  }
  if (diff != 0) cells.back().width += diff;
  return cells;
}

// The largest pixel size whose natural widths do not pass the total.
int FitPixelSize(FontFace& face, const std::vector<uint8_t>& chars, bool mono, int spaceWidth,
                 int total, int maxSize) {
  for (int size = maxSize; size > 4; --size) {
    int sum = 0;
    for (uint8_t c : chars) {
      Glyph g = face.Render(CodepointOf(c), size, mono);
      sum += (c == ' ' && spaceWidth > 0) ? spaceWidth : g.advance;
    }
    if (sum <= total) return size;
  }
  return 5;
}

// Paints cell glyphs side by side from x0; the glyph sits in the middle of
// any spacing added to its cell.
void PaintCells(Canvas& canvas, const std::vector<Cell>& cells, int x0, int rowTop, int baseline,
                int gap, const std::function<Rgb(int row, float cover)>& colour,
                const std::function<bool(float cover)>& keep) {
  int x = x0;
  for (const Cell& cell : cells) {
    const Glyph& g = cell.glyph;
    int extra = cell.width - g.advance;
    int left = x + g.left + (extra > 0 ? extra / 2 : extra / 2);
    if (left < x) left = x;
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < g.width; ++i) {
        float cover = g.cover[size_t(j) * g.width + i];
        int px = left + i, py = rowTop + baseline - g.top + j;
        if (px >= x + cell.width || py < rowTop || !keep(cover)) continue;
        if (canvas.Inside(px, py)) canvas.At(px, py) = colour(py - rowTop, cover);
      }
    x += cell.width + gap;
  }
}

bool MakeInfoFont(const std::string& resources, const StripLayout& strip, const std::vector<uint8_t>& chars,
                  const std::function<Rgb(int row, float cover)>& colour, int bpp) {
  FontFace face(FontPath(strip.fontFile));
  if (!face.Ok()) return false;
  int size = FitPixelSize(face, chars, strip.mono, strip.spaceWidth, strip.totalWidth, strip.height);
  std::vector<Cell> cells = LayoutCells(face, chars, size, strip.mono, strip.spaceWidth, strip.totalWidth);
  int asc = face.Ascender(size), desc = face.Descender(size);
  int baseline = asc + (strip.height - (asc + desc)) / 2;
  if (baseline > strip.height - 2) baseline = strip.height - 2;
  Canvas canvas(strip.totalWidth, strip.height, Rgb{0, 0, 0});
  PaintCells(canvas, cells, 0, 0, baseline, 0, colour, [](float c) { return c >= 0.5f; });
  std::vector<uint8_t> info{uint8_t(chars.size()), uint8_t(strip.height)};
  for (size_t i = 0; i < chars.size(); ++i) {
    info.push_back(chars[i]);
    info.push_back(uint8_t(cells[i].width));
  }
  std::printf("%s: pixel size %d\n", strip.name, size);
  return WriteBitmap(resources + "/BITMAP/" + strip.name + ".bmp", canvas, bpp) &&
         WriteBytes(resources + "/INFO/" + strip.name + ".bin", info);
}

// The smallest font is drawn by hand: outline fonts lose their shapes at
// this size. Cells are the glyph plus one column of spacing.
bool MakeSmallFont(const std::string& resources) {
  const int height = 11, total = 387, baseline = 8, capRows = 7, spaceWidth = 3;
  std::vector<uint8_t> chars = InfoCharacters(true);
  std::vector<Cell> cells;
  int sum = 0;
  for (uint8_t c : chars) {
    Cell cell;
    if (const std::vector<std::string>* rows = SmallGlyph(c)) {
      Glyph& g = cell.glyph;
      g.width = static_cast<int>((*rows)[0].size());
      g.height = static_cast<int>(rows->size());
      g.top = capRows;
      g.advance = g.width + 1;
      for (const std::string& row : *rows)
        for (char p : row) g.cover.push_back(p == '#' ? 1.0f : 0.0f);
    } else {
      cell.glyph.advance = spaceWidth;
    }
    cell.width = cell.glyph.advance;
    sum += cell.width;
    cells.push_back(cell);
  }
  // Any difference to the strip's width goes to the widest capitals.
  for (size_t i = 0; sum < total; i = (i + 1) % 26) {
    if (cells[i].glyph.width >= 4) {
      ++cells[i].width;
      ++sum;
    }
  }
  if (sum != total) {
    std::fprintf(stderr, "SMALL2: glyphs need %d columns, the strip has %d\n", sum, total);
    return false;
  }
  Canvas canvas(total, height, Rgb{0, 0, 0});
  PaintCells(canvas, cells, 0, 0, baseline, 0, [](int, float) { return MakeRgb(255, 255, 255); },
             [](float c) { return c >= 0.5f; });
  std::vector<uint8_t> info{uint8_t(chars.size()), uint8_t(height)};
  for (size_t i = 0; i < chars.size(); ++i) {
    info.push_back(chars[i]);
    info.push_back(uint8_t(cells[i].width));
  }
  return WriteBitmap(resources + "/BITMAP/SMALL2.bmp", canvas, 8) &&
         WriteBytes(resources + "/INFO/SMALL2.bin", info);
}

// The marked strip: its top row marks each cell (white over the glyph's
// columns, magenta over the three columns after it), row 1 is blank and the
// dark, smooth glyphs fill rows 2 and below; magenta is transparent.
bool MakeMenuFont(const std::string& resources) {
  const int width = 1900, height = 19, glyphRows = 17, gap = 3;
  const Rgb magenta = MakeRgb(255, 0, 255), white = MakeRgb(255, 255, 255);
  const Rgb ink = MakeRgb(18, 20, 28), paper = MakeRgb(206, 210, 218);
  std::vector<uint8_t> chars(kMarkedFontOrder, kMarkedFontOrder + kMarkedFontCharacters);
  int glyphTotal = width - 1 - gap * kMarkedFontCharacters;
  FontFace face(FontPath("DejaVuSans.ttf"));
  if (!face.Ok()) return false;
  int size = FitPixelSize(face, chars, false, 0, glyphTotal, 15);
  std::vector<Cell> cells = LayoutCells(face, chars, size, false, 0, glyphTotal);
  Canvas canvas(width, height, magenta);
  int x = 1;
  for (const Cell& cell : cells) {
    canvas.HLine(x, x + cell.width, 0, white);
    x += cell.width + gap;
  }
  int asc = face.Ascender(size), desc = face.Descender(size);
  int baseline = asc + (glyphRows - (asc + desc)) / 2;
  PaintCells(canvas, cells, 1, 2, baseline, gap,
             [&](int, float cover) { return Mix(paper, ink, std::min(1.0f, cover * 1.15f)); },
             [](float c) { return c >= 0.12f; });
  std::printf("MENUFONT: pixel size %d\n", size);
  return WriteBitmap(resources + "/BITMAP/MENUFONT.bmp", canvas, 8);
}
}  // namespace

bool MakeFonts(const std::string& resources) {
  const Rgb white = MakeRgb(255, 255, 255);
  auto plain = [white](int, float) { return white; };
  // Blue shades from light at the top to deep at the bottom of the glyphs.
  auto blues = [](int row, float) {
    float t = std::clamp((row - 3) / 20.0f, 0.0f, 1.0f);
    t = std::round(t * 7) / 7;
    return Mix(MakeRgb(200, 228, 255), MakeRgb(64, 128, 232), t);
  };
  bool ok = true;
  ok &= MakeInfoFont(resources, {"BUTTONFONT", "DejaVuSans-Bold.ttf", 16, 598, true, 0},
                     InfoCharacters(true), plain, 4);
  ok &= MakeInfoFont(resources, {"INFOFONT", "DejaVuSans-Bold.ttf", 16, 589, true, 0},
                     InfoCharacters(false), plain, 8);
  ok &= MakeInfoFont(resources, {"DISPLAYFONT", "DejaVuSans-Bold.ttf", 27, 965, true, 0},
                     InfoCharacters(true), blues, 4);
  ok &= MakeSmallFont(resources);
  ok &= MakeMenuFont(resources);
  return ok;
}
