/*
 * Paints two full-screen 240 by 320 JPEG pictures, after the widget and screen makers have written
 * theirs. Both are built back to front: a gradient with a soft glow, then the symbol, then text,
 * since later calls cover earlier ones. The fonts are opened midway, and if one can't be loaded
 * the function returns false before its file is written.
 */
#include "tools/artwork/Pictures.h"

#include <cmath>

#include "tools/artwork/Output.h"
#include "tools/artwork/Screens.h"
#include "tools/artwork/Style.h"
#include "tools/artwork/Text.h"
#include "tools/artwork/Widgets.h"

using namespace style;

namespace {
constexpr int kJpegQuality = 92;
constexpr float kPi = 3.14159265f;

void NightSky(Canvas& c) {
  c.RectPaint(0, 0, 240, 320, [](float x, float y) {
    Rgb base = Mix(MakeRgb(12, 14, 22), MakeRgb(22, 30, 48), y / 320);
    // Falls off as a bell curve from 1 at (120, 120) to about 0.37 at 110 pixels sideways or 90 up
    // or down, so the highlight is mixed in at 0.55 in the middle and about 0.2 there.
    float glow = std::exp(-(std::pow((x - 120) / 110, 2) + std::pow((y - 120) / 90, 2)));
    return Mix(base, MakeRgb(44, 74, 112), 0.55f * glow);
  });
  for (int y = 6; y < 320; y += 12)
    for (int x = 6; x < 240; x += 12) c.Blend(x, y, kWhite, 0.05f);
}

// The mark: a ring with a sound wave running through it and out as a tail.
void Logo(Canvas& c, float cx, float cy) {
  c.Shape(cx - 40, cy - 40, cx + 40, cy + 40, Circle(cx, cy, 36), kAccentLight, 0.10f);
  c.Shape(cx - 40, cy - 40, cx + 40, cy + 40, Ring(cx, cy, 28, 4.2f), VGradient(cy - 32, cy + 32, MakeRgb(170, 210, 255), kAccent));
  c.Shape(cx - 34, cy - 34, cx + 52, cy + 52, [=](float x, float y) {
    float best = 1e9f;
    for (float t = -20; t <= 20; t += 0.5f) {
      // Two sine periods under a cosine envelope that reaches zero at t = -20 and 20, so the wave
      // swells towards the middle and ends flat on the centre line inside the ring.
      float wy = cy - 9 * std::sin(t / 20 * 2 * kPi) * std::cos(t / 40 * kPi);
      best = std::min(best, std::hypot(x - (cx + t), y - wy));
    }
    return best - 2.0f;
  }, kWhite);
  // The tail starts about 20 pixels from the centre and ends about 42 away, crossing the ring's
  // radius of 28; painted later, it lies over the ring.
  c.Shape(cx + 10, cy + 10, cx + 46, cy + 46, Segment(cx + 14, cy + 14, cx + 30, cy + 30, 4.2f),
          VGradient(cy + 14, cy + 42, kAccentLight, kAccent));
}

// A little pattern of coloured steps, like a sequencer's bars.
void Pattern(Canvas& c, float y0) {
  const int steps[4][16] = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},
                            {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1},
                            {1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0},
                            {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
  const Rgb colours[4] = {kAccentLight, MakeRgb(120, 220, 170), kAmber, MakeRgb(236, 120, 110)};
  for (int r = 0; r < 4; ++r)
    for (int s = 0; s < 16; ++s) {
      float x = 32 + s * 11.0f, y = y0 + r * 11.0f;
      bool on = steps[r][s];
      c.Shape(x, y, x + 9, y + 9, RoundBox(x, y, x + 9, y + 9, 2), on ? colours[r] : MakeRgb(50, 58, 76), on ? 0.95f : 0.7f);
    }
}

bool Splash(const std::string& root) {
  Canvas c(240, 320);
  NightSky(c);
  Logo(c, 120, 98);
  FontFace bold(FontPath("DejaVuSans-Bold.ttf")), regular(FontPath("DejaVuSans.ttf"));
  if (!bold.Ok() || !regular.Ok()) return false;
  bold.DrawCentred(c, 120, 182, "Quavrion", 34, kWhite);
  std::string tag = "M U S I C   S T U D I O";
  regular.DrawCentred(c, 120, 204, tag, 10, kAccentLight);
  Pattern(c, 228);
  // The space after \xb7 matters: a hex escape swallows following hex digits, so a 4 or 8 directly
  // behind it would change the character.
  regular.DrawCentred(c, 120, 300, "16 tracks  \xb7  4 instruments  \xb7  8 effects", 9, kTextDim);
  regular.DrawCentred(c, 120, 313, "Version 1.0", 8, MakeRgb(96, 106, 124));
  return WriteJpeg(root + "/JPEG/SPLASH.jpg", c, kJpegQuality);
}

// The overload notice: playback stopped, and one button at (50, 282),
// 140 x 28, to carry on.
bool Cpu(const std::string& root) {
  Canvas c(240, 320);
  c.RectPaint(0, 0, 240, 320, [](float x, float y) {
    Rgb base = Mix(MakeRgb(26, 14, 16), MakeRgb(14, 14, 22), y / 320);
    float glow = std::exp(-(std::pow((x - 120) / 100, 2) + std::pow((y - 96) / 70, 2)));
    return Mix(base, MakeRgb(120, 40, 30), 0.45f * glow);
  });
  float cx = 120, cy = 92;
  // Subtracting 3 from the distance grows the triangle by 3 pixels and rounds its corners; the
  // bounds of 44 by 40 leave room for that.
  c.Shape(cx - 44, cy - 40, cx + 44, cy + 40, [=](float x, float y) {
    return Polygon({{cx, cy - 36}, {cx + 40, cy + 32}, {cx - 40, cy + 32}})(x, y) - 3;
  }, MakeRgb(250, 170, 50));
  c.Shape(cx - 40, cy - 36, cx + 40, cy + 36, Polygon({{cx, cy - 24}, {cx + 29, cy + 26}, {cx - 29, cy + 26}}),
          MakeRgb(30, 18, 14));
  c.Shape(cx - 5, cy - 14, cx + 5, cy + 24, RoundBox(cx - 3.5f, cy - 12, cx + 3.5f, cy + 10, 3), MakeRgb(250, 170, 50));
  c.Shape(cx - 5, cy + 12, cx + 5, cy + 24, Circle(cx, cy + 17, 3.8f), MakeRgb(250, 170, 50));
  FontFace bold(FontPath("DejaVuSans-Bold.ttf")), regular(FontPath("DejaVuSans.ttf"));
  if (!bold.Ok() || !regular.Ok()) return false;
  bold.DrawCentred(c, 120, 160, "CPU Overload", 22, kWhite);
  const char* lines[] = {"Playback was stopped because the", "song could not be mixed in time.", "",
                         "Try fewer notes at once, fewer", "effects, or 22Khz in Preferences."};
  // The empty third line keeps its 15 pixel step and so separates the cause from the advice.
  for (int i = 0; i < 5; ++i) regular.DrawCentred(c, 120, 192 + i * 15.0f, lines[i], 10, MakeRgb(214, 200, 196));
  Panel(c, 50, 282, 190, 310, 6, MakeRgb(96, 146, 196), MakeRgb(52, 88, 132), MakeRgb(10, 14, 22));
  bold.DrawCentred(c, 120, 301, "Continue", 13, kWhite);
  return WriteJpeg(root + "/JPEG/CPU.jpg", c, kJpegQuality);
}
}  // namespace

bool MakePictures(const std::string& resources) {
  // The chain stops at the first failure; files already written stay in place.
  return MakeWidgets(resources) && MakeScreens(resources) && Splash(resources) && Cpu(resources);
}
