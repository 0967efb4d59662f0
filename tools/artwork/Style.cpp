/*
 * Paints the shared look of the artwork onto a Canvas: panels, wells, button faces, pixel text and
 * backgrounds. Depth comes from painting order, with smaller or shifted layers laid over larger
 * ones. Text is measured and drawn from the same SmallGlyph rows, and nothing is kept between
 * calls.
 */
#include "tools/artwork/Style.h"

#include "tools/artwork/SmallFont.h"

void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb top, Rgb bottom,
           Rgb rim) {
  // The rim colour fills the whole box first; the body, inset by 1 with its radius reduced to
  // match, leaves a thin ring of it.
  c.Shape(x0, y0, x1, y1, RoundBox(x0, y0, x1, y1, radius), rim);
  c.Shape(x0, y0, x1, y1, RoundBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0f, radius - 1)),
          VGradient(y0, y1, top, bottom));
  // top light
  c.Shape(x0, y0, x1, y0 + 3,
          Intersect(RoundBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0f, radius - 1)),
                    [=](float, float y) { return y - (y0 + 2); }),
          Mix(top, style::kWhite, 0.12f), 0.8f);
}

void Well(Canvas& c, float x0, float y0, float x1, float y1, float radius) {
  c.Shape(x0, y0, x1, y1, RoundBox(x0, y0, x1, y1, radius), MakeRgb(52, 58, 72));
  // Ends one pixel higher than the lighter box beneath, which leaves a light lip along the bottom
  // edge.
  c.Shape(x0, y0, x1, y1, RoundBox(x0, y0, x1, y1 - 1, radius), style::kShadow);
  c.Shape(x0, y0, x1, y1, RoundBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0f, radius - 1)),
          VGradient(y0, y1, MakeRgb(10, 12, 16), MakeRgb(18, 21, 27)));
}

void ButtonFace(Canvas& c, int x0, int y0, int x1, int y1, bool pressed) {
  Rgb top = pressed ? MakeRgb(72, 116, 164) : MakeRgb(48, 54, 66);
  Rgb bottom = pressed ? MakeRgb(46, 80, 120) : MakeRgb(32, 36, 45);
  c.Rect(x0, y0, x1, y1, style::kShadow);
  c.RectPaint(x0 + 1, y0 + 1, x1 - 1, y1 - 1, VGradient(float(y0), float(y1), top, bottom));
  c.HLine(x0 + 1, x1 - 1, y0 + 1, pressed ? MakeRgb(120, 170, 220) : MakeRgb(72, 80, 96));
  c.HLine(x0 + 1, x1 - 1, y1 - 1, pressed ? MakeRgb(30, 54, 84) : MakeRgb(20, 22, 28));
}

// Must advance exactly as PixelText does, or centred text shifts. The gap after the last glyph is
// dropped: two glyphs 5 wide give 6 + 6 - 1 = 11.
int PixelTextWidth(const std::string& text) {
  int w = 0;
  for (unsigned char ch : text) {
    const std::vector<std::string>* g = SmallGlyph(ch);
    w += g ? int((*g)[0].size()) + 1 : 3;
  }
  return w > 0 ? w - 1 : 0;
}

void PixelText(Canvas& c, int x, int y, const std::string& text, Rgb colour, float alpha) {
  for (unsigned char ch : text) {
    const std::vector<std::string>* g = SmallGlyph(ch);
    if (!g) {
      x += 3;
      continue;
    }
    for (size_t j = 0; j < g->size(); ++j)
      for (size_t i = 0; i < (*g)[j].size(); ++i)
        if ((*g)[j][i] == '#') c.Blend(x + int(i), y + int(j), colour, alpha);
    x += int((*g)[0].size()) + 1;
  }
}

void PixelTextCentred(Canvas& c, float cx, int y, const std::string& text, Rgb colour, float alpha) {
  PixelText(c, int(std::lround(cx - PixelTextWidth(text) / 2.0f)), y, text, colour, alpha);
}

void Backdrop(Canvas& c, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int grid) {
  c.RectPaint(x0, y0, x1, y1, VGradient(float(y0), float(y1), top, bottom));
  // Runs before the dots, which would otherwise be snapped to the colour steps too.
  Dither(c, x0, y0, x1, y1);
  if (grid <= 0) return;
  for (int y = y0 + grid / 2; y < y1; y += grid)
    for (int x = x0 + grid / 2; x < x1; x += grid) c.Blend(x, y, style::kWhite, 0.05f);
}

void Dither(Canvas& c, int x0, int y0, int x1, int y1) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Rounds up where the fraction of a step exceeds the cell's threshold: 100 at step 8 is 12.5
  // steps, so half the cells give 104 and half 96, averaging 100. The cap stops 255 from becoming
  // 256.
  auto snap = [](float v, float step, float threshold) {
    float q = std::floor(v / step);
    return std::min(255.0f, (v / step - q > threshold ? q + 1 : q) * step);
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float t = (bayer[y & 3][x & 3] + 0.5f) / 16;
      Rgb& p = c.At(x, y);
      p = Rgb{snap(p.r, 8, t), snap(p.g, 4, t), snap(p.b, 8, t)};
    }
}
