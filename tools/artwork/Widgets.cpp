#include "tools/artwork/Widgets.h"

#include <cmath>
#include <functional>
#include <vector>

#include "tools/artwork/Icons.h"
#include "tools/artwork/Output.h"
#include "tools/artwork/Style.h"

using namespace style;

namespace {
constexpr float kPi = 3.14159265f;
using IconFn = std::function<void(Canvas&, float, float, Rgb)>;

std::string Bmp(const std::string& root, const char* name) { return root + "/BITMAP/" + name + ".bmp"; }

// The transport: eight 30 x 23 buttons, released above, pressed below.
bool TransportToolbar(const std::string& root) {
  const int w = 30, h = 23;
  const IconFn icons[8] = {icon::Loop, icon::ToStart, icon::Rewind, icon::Stop,
                           icon::Pause, icon::Play, icon::Forward, icon::ToEnd};
  Canvas c(240, 2 * h);
  for (int pressed = 0; pressed < 2; ++pressed)
    for (int i = 0; i < 8; ++i) {
      int x0 = i * w, y0 = pressed * h;
      ButtonFace(c, x0, y0, x0 + w, y0 + h, pressed);
      Rgb col = pressed ? (i == 5 ? MakeRgb(150, 255, 170) : kWhite) : kIcon;
      if (pressed && (i == 0 || i == 5)) {  // loop and play glow while latched
        c.Shape(x0, y0, x0 + w, y0 + h, Circle(x0 + 15, y0 + 11.5f, 9), col, 0.12f);
      }
      icons[i](c, x0 + 15, y0 + 11.5f, col);
    }
  return WriteBitmap(Bmp(root, "TOOLBARIMAGE"), c, 8);
}

// A strip of labelled 16-pixel buttons, released above, pressed below.
bool LabelToolbar(const std::string& root, const char* name, int width,
                  const std::vector<std::pair<std::string, IconFn>>& buttons) {
  const int h = 16;
  Canvas c(240, 2 * h);
  for (int pressed = 0; pressed < 2; ++pressed)
    for (size_t i = 0; i < buttons.size(); ++i) {
      int x0 = int(i) * width, y0 = pressed * h;
      ButtonFace(c, x0, y0, x0 + width, y0 + h, pressed);
      Rgb col = pressed ? kWhite : kIcon;
      const std::string& label = buttons[i].first;
      int textW = PixelTextWidth(label);
      int iconW = buttons[i].second ? 16 : 0;
      int x = x0 + (width - textW - iconW) / 2;
      if (buttons[i].second) buttons[i].second(c, x + 6.0f, y0 + 8.0f, col);
      PixelText(c, x + iconW, y0 + 5, label, col);
    }
  // The rest of the width (a strip narrower than 240) stays a plain face.
  for (int pressed = 0; pressed < 2; ++pressed)
    if (int(buttons.size()) * width < 240) ButtonFace(c, int(buttons.size()) * width, pressed * h, 240, pressed * h + h, false);
  return WriteBitmap(Bmp(root, name), c, 8);
}

bool Tools(const std::string& root) {
  Canvas c(45, 15, kPanelLow);
  const IconFn icons[3] = {icon::Move, icon::Pen, icon::Eraser};
  for (int i = 0; i < 3; ++i) {
    Panel(c, i * 15.0f, 0, i * 15.0f + 15, 15, 2.5f, MakeRgb(58, 66, 82), MakeRgb(40, 46, 58), kShadow);
    icons[i](c, i * 15 + 7.5f, 7.5f, MakeRgb(230, 236, 246));
  }
  return WriteBitmap(Bmp(root, "TOOLS"), c, 8);
}

// Mute (right column, "M") and solo (left column, "S"): lit above, dark below.
bool CheckBox(const std::string& root) {
  Canvas c(26, 24, MakeRgb(118, 128, 146));
  for (int col = 0; col < 2; ++col)
    for (int on = 0; on < 2; ++on) {
      float x0 = col * 13.0f, y0 = on ? 0.0f : 12.0f;
      Rgb lit = col == 0 ? kAmber : MakeRgb(236, 96, 80);
      Rgb top = on ? Mix(lit, kWhite, 0.2f) : MakeRgb(60, 66, 80);
      Rgb bottom = on ? Mix(lit, kBlack, 0.15f) : MakeRgb(42, 47, 58);
      Panel(c, x0 + 0.5f, y0 + 0.5f, x0 + 12.5f, y0 + 11.5f, 2.5f, top, bottom, MakeRgb(20, 22, 28));
      Rgb ink = on ? MakeRgb(24, 20, 16) : MakeRgb(176, 184, 198);
      PixelTextCentred(c, x0 + 6.5f, int(y0) + 3, col == 0 ? "S" : "M", ink);
    }
  return WriteBitmap(Bmp(root, "CHECKBOX"), c, 8);
}

// Song end, loop start and loop end markers on black (the transparent colour).
bool Flags(const std::string& root) {
  Canvas c(21, 9, kBlack);
  Rgb end = MakeRgb(255, 96, 72), loop = MakeRgb(96, 230, 140);
  c.VLine(3, 0, 9, end);
  c.Rect(0, 0, 3, 4, end);
  c.Rect(4, 0, 7, 4, end);
  c.Rect(2, 4, 5, 5, Mix(end, kBlack, 0.4f));
  // loop start: a bracket opening to the right at its left edge
  c.VLine(7, 0, 9, loop);
  c.HLine(7, 10, 0, loop);
  c.HLine(7, 10, 8, loop);
  for (int k = 0; k < 3; ++k) c.VLine(9 + k, 2 + k, 7 - k, loop);
  // loop end: mirrored, its right edge on the end
  c.VLine(20, 0, 9, loop);
  c.HLine(18, 21, 0, loop);
  c.HLine(18, 21, 8, loop);
  for (int k = 0; k < 3; ++k) c.VLine(18 - k, 2 + k, 7 - k, loop);
  return WriteBitmap(Bmp(root, "FLAGS"), c, 4);
}

Rgb MeterColour(float t) {
  if (t < 0.65f) return Mix(MakeRgb(40, 210, 100), MakeRgb(170, 235, 60), t / 0.65f);
  if (t < 0.85f) return Mix(MakeRgb(170, 235, 60), MakeRgb(250, 210, 50), (t - 0.65f) / 0.2f);
  return Mix(MakeRgb(250, 170, 50), MakeRgb(245, 60, 50), (t - 0.85f) / 0.15f);
}

bool SmallVu(const std::string& root) {
  Canvas c(16, 1);
  for (int x = 0; x < 16; ++x) c.At(x, 0) = MeterColour(x / 15.0f);
  return WriteBitmap(Bmp(root, "SMALLVU"), c, 24);
}

// Pill switches with an LED: green (plain switches), red (mute), amber
// (solo and choices); lit above, dark below.
bool Lights(const std::string& root) {
  Canvas c(96, 24, kPanel);
  const Rgb leds[3] = {kGreen, MakeRgb(250, 80, 70), kAmber};
  for (int col = 0; col < 3; ++col)
    for (int on = 0; on < 2; ++on) {
      float x0 = col * 32.0f, y0 = on ? 0.0f : 12.0f;
      Panel(c, x0 + 1, y0 + 0.5f, x0 + 31, y0 + 11.5f, 5.5f, MakeRgb(64, 71, 88), MakeRgb(40, 45, 56), kShadow);
      Rgb led = on ? leds[col] : Mix(leds[col], kBlack, 0.72f);
      if (on) c.Shape(x0 + 5, y0, x0 + 27, y0 + 12, RoundBox(x0 + 6, y0 + 2, x0 + 26, y0 + 10, 4), leds[col], 0.25f);
      c.Shape(x0 + 8, y0 + 3, x0 + 24, y0 + 9, RoundBox(x0 + 9, y0 + 4, x0 + 23, y0 + 8, 2), led);
      if (on) c.Shape(x0 + 10, y0 + 4, x0 + 22, y0 + 6, RoundBox(x0 + 11, y0 + 4.5f, x0 + 21, y0 + 5.5f, 0.5f), kWhite, 0.55f);
    }
  return WriteBitmap(Bmp(root, "LIGHTS"), c, 24);
}

// Twelve 15 x 15 button styles, pressed or set above, released below. The
// columns mean: 0 apply, 1 and 2 spare, 3 tick box, 4 option, 5 action,
// 6 pad holding a sample, 7 delete, 8 load a sample, 9 clear, 10 save, 11 load.
bool SmallButtons(const std::string& root) {
  Canvas c(180, 30, kPanel);
  const IconFn icons[12] = {icon::Check, icon::Dot, icon::Plus, nullptr, nullptr, icon::Arrow,
                            icon::Wave, icon::Cross, icon::LoadArrow, icon::Minus, icon::Disk, icon::OpenFolder};
  for (int col = 0; col < 12; ++col)
    for (int on = 0; on < 2; ++on) {
      float x0 = col * 15.0f, y0 = on ? 0.0f : 15.0f;
      bool state = col == 3 || col == 4;  // tick box and option show a state, not a press
      bool lit = on && !state;
      Rgb top = lit ? MakeRgb(96, 146, 196) : MakeRgb(66, 74, 92);
      Rgb bottom = lit ? MakeRgb(56, 94, 138) : MakeRgb(44, 50, 62);
      if (col == 4) {
        c.Shape(x0, y0, x0 + 15, y0 + 15, Circle(x0 + 7.5f, y0 + 7.5f, 6.5f), kShadow);
        c.Shape(x0, y0, x0 + 15, y0 + 15, Circle(x0 + 7.5f, y0 + 7.5f, 5.5f), VGradient(y0, y0 + 15, top, bottom));
        if (on) {
          c.Shape(x0, y0, x0 + 15, y0 + 15, Circle(x0 + 7.5f, y0 + 7.5f, 3), kAccentLight);
          c.Shape(x0, y0, x0 + 15, y0 + 15, Circle(x0 + 6.8f, y0 + 6.8f, 1), kWhite, 0.7f);
        }
        continue;
      }
      Panel(c, x0 + 0.5f, y0 + 0.5f, x0 + 14.5f, y0 + 14.5f, 3, top, bottom, kShadow);
      if (col == 3) {
        if (on) icon::Check(c, x0 + 7.5f, y0 + 7.5f, kAccentLight);
        continue;
      }
      Rgb ink = lit ? kWhite : MakeRgb(206, 214, 228);
      if (col == 6) ink = lit ? kWhite : MakeRgb(120, 220, 170);
      if (col == 7) ink = lit ? kWhite : MakeRgb(240, 130, 120);
      icons[col](c, x0 + 7.5f, y0 + 7.5f, ink);
    }
  return WriteBitmap(Bmp(root, "SMALLBUTTONS"), c, 8);
}

// Fader cap for vertical scale sliders, 15 x 23; black corners.
bool Slider(const std::string& root) {
  Canvas c(15, 23, kBlack);
  Panel(c, 0.5f, 0.5f, 14.5f, 22.5f, 2.5f, MakeRgb(196, 204, 218), MakeRgb(112, 120, 138), MakeRgb(24, 26, 32));
  for (int k = -1; k <= 1; k += 2) c.HLine(3, 12, 11 + 3 * k, MakeRgb(70, 76, 90), 0.8f);
  c.HLine(2, 13, 11, kAccentLight);
  return WriteBitmap(Bmp(root, "SLIDER"), c, 8);
}

// Thumb of horizontal scale sliders, 9 x 17; black corners.
bool Slider2(const std::string& root) {
  Canvas c(9, 17, kBlack);
  Panel(c, 0.5f, 0.5f, 8.5f, 16.5f, 2, MakeRgb(196, 204, 218), MakeRgb(112, 120, 138), MakeRgb(24, 26, 32));
  c.VLine(4, 2, 15, kAccentLight);
  return WriteBitmap(Bmp(root, "SLIDER2"), c, 8);
}

// Scroll-bar thumbs on the bar colour, with grip lines.
bool ScrollThumbs(const std::string& root) {
  const Rgb bar = MakeRgb(96, 96, 128);
  const Rgb top = MakeRgb(176, 190, 214), bottom = MakeRgb(120, 134, 160), rim = MakeRgb(36, 40, 52);
  Canvas v(9, 19, bar);
  Panel(v, 0.5f, 0.5f, 8.5f, 18.5f, 3, top, bottom, rim);
  for (int k = -2; k <= 2; k += 2) v.HLine(2, 7, 9 + k, MakeRgb(60, 68, 86));
  Canvas h(19, 9, bar);
  Panel(h, 0.5f, 0.5f, 18.5f, 8.5f, 3, top, bottom, rim);
  for (int k = -2; k <= 2; k += 2) h.VLine(9 + k, 2, 7, MakeRgb(60, 68, 86));
  return WriteBitmap(Bmp(root, "VKNOB"), v, 4) && WriteBitmap(Bmp(root, "HKNOB"), h, 4);
}

// A knob film strip: 63 frames of 26 x 26 from the minimum (pointer at
// seven o'clock) clockwise to the maximum (five o'clock), with a lit arc for
// the value; the lower half holds the round opacity mask.
bool Knob(const std::string& root) {
  const int size = 26, frames = 63;
  const float cx = 13, cy = 13;
  Canvas c(size, size * frames * 2, kBlack);
  for (int f = 0; f < frames; ++f) {
    float y0 = float(f * size);
    float t = f / float(frames - 1);
    // angles measured clockwise from straight down
    float start = 45.0f, sweep = 270.0f * t;
    auto onArc = [=](float x, float y, float from, float to) {
      float a = std::atan2(-(x - cx), (y - (y0 + cy))) * 180 / kPi;  // 0 down, 90 left, 180 up
      if (a < 0) a += 360;
      return a >= from && a <= to;
    };
    c.Shape(0, y0, size, y0 + size, Circle(cx, y0 + cy, 12.6f), MakeRgb(14, 16, 20));
    // value track and lit arc
    c.Shape(0, y0, size, y0 + size, Intersect(Ring(cx, y0 + cy, 11, 1.3f), [=](float x, float y) {
      return onArc(x, y, start, 315) ? -1.0f : 1.0f;
    }), MakeRgb(48, 54, 68));
    if (f > 0)
      c.Shape(0, y0, size, y0 + size, Intersect(Ring(cx, y0 + cy, 11, 1.3f), [=](float x, float y) {
        return onArc(x, y, start, start + sweep) ? -1.0f : 1.0f;
      }), Mix(kAccent, kAccentLight, t));
    // body
    c.Shape(0, y0, size, y0 + size, Circle(cx, y0 + cy, 8.6f), MakeRgb(20, 22, 28));
    c.Shape(0, y0, size, y0 + size, Circle(cx, y0 + cy, 8.0f),
            VGradient(y0 + 5, y0 + 21, MakeRgb(92, 100, 118), MakeRgb(46, 51, 63)));
    c.Shape(0, y0, size, y0 + size, Circle(cx, y0 + cy, 6.2f),
            VGradient(y0 + 7, y0 + 19, MakeRgb(70, 77, 92), MakeRgb(56, 62, 76)));
    // pointer
    float a = (start + sweep) * kPi / 180;
    float px = cx - std::sin(a), py = cy + std::cos(a);
    c.Shape(0, y0, size, y0 + size, Segment(cx + (px - cx) * 2.5f, y0 + cy + (py - cy) * 2.5f,
                                            cx + (px - cx) * 7.2f, y0 + cy + (py - cy) * 7.2f, 0.95f), kWhite);
  }
  // mask: the knob's disc, soft-edged
  Canvas mask(size, size, kBlack);
  mask.Shape(0, 0, size, size, Circle(cx, cy, 12.6f), kWhite);
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) c.At(x, size * frames + f * size + y) = mask.At(x, y);
  return WriteBitmap(Bmp(root, "KNOBC"), c, 8);
}

// A full-width rule that glows in the middle and fades out at both ends,
// over its mask.
bool Separator(const std::string& root) {
  Canvas c(240, 32, kBlack);
  for (int x = 0; x < 240; ++x) {
    float edge = std::min(1.0f, std::min(x, 239 - x) / 60.0f);
    for (int y = 0; y < 16; ++y) {
      float d = std::fabs(y - 7.5f);
      c.At(x, y) = Mix(kAccent, MakeRgb(200, 225, 255), std::max(0.0f, 1 - d / 2));
      float m = d < 1 ? 1.0f : std::max(0.0f, 1 - (d - 1) / 3.5f) * 0.5f;
      float v = m * edge;
      c.At(x, 16 + y) = Rgb{255 * v, 255 * v, 255 * v};
    }
  }
  return WriteBitmap(Bmp(root, "SEPERATOR"), c, 8);
}
}  // namespace

bool MakeWidgets(const std::string& root) {
  bool ok = TransportToolbar(root);
  ok &= LabelToolbar(root, "TOOLBAR2", 48,
                     {{"SONG", icon::Tracks}, {"ROLL", icon::PianoRoll}, {"VOICE", icon::Instrument},
                      {"MIX", icon::Mixer}, {"FILE", icon::Folder}});
  ok &= LabelToolbar(root, "TOOLBAR3", 40,
                     {{"TYPE", nullptr}, {"PATCH", nullptr}, {"PAGE 1", nullptr}, {"PAGE 2", nullptr},
                      {"PAGE 3", nullptr}, {"PAGE 4", nullptr}});
  ok &= LabelToolbar(root, "TOOLBAR4", 80,
                     {{"CHANNEL", icon::Mixer}, {"MASTER", icon::Speaker}, {"EFFECTS", icon::Wave}});
  ok &= LabelToolbar(root, "TOOLBAR5", 80,
                     {{"LOAD", icon::OpenFolder}, {"SAVE", icon::Disk}, {"SETUP", icon::Gear}});
  ok &= Tools(root) && CheckBox(root) && Flags(root) && SmallVu(root) && Lights(root);
  ok &= SmallButtons(root) && Slider(root) && Slider2(root) && ScrollThumbs(root) && Knob(root);
  ok &= Separator(root);
  return ok;
}
