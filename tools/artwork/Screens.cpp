/*
 * Paints the fixed backgrounds of the screens, mixer pages and panels and saves them as 8 bit
 * bitmaps. The layout constants are shared by the painters of the track and score screens, which
 * build on the same header, toolbar, ruler and scroll helpers. Page painters clear the shared ok
 * flag on a failed write but carry on, so one bad file doesn't hold back the others. The score
 * screen is returned as a canvas because MakeScreens also cuts the controller lane out of it.
 */
#include "tools/artwork/Screens.h"

#include <cmath>

#include "tools/artwork/Icons.h"
#include "tools/artwork/Output.h"
#include "tools/artwork/Style.h"

using namespace style;

namespace {
constexpr float kPi = 3.14159265f;
std::string Bmp(const std::string& root, const char* name) { return root + "/BITMAP/" + name + ".bmp"; }

// Where the screens draw (portrait pixels).
constexpr int kHeaderBottom = 20;
constexpr int kToolbarTop = 20, kToolbarBottom = 43;
constexpr int kRulerTop = 44, kGridTop = 59;
constexpr int kTrackGridLeft = 61, kGridRight = 228;
// Twelve rows of 19 fill 228 pixels, from kGridTop at 59 exactly down to kLaneBottom at 287; a
// change to one of these needs the others to follow.
constexpr int kTrackRows = 12, kTrackRowHeight = 19;
// Twenty-four rows of 7 fill 168 pixels and end at 227, which is kLaneTop.
constexpr int kNoteGridLeft = 22, kNoteRows = 24, kNoteRowHeight = 7;
constexpr int kLaneTop = 227, kLaneFloor = 277, kLaneBottom = 287;
constexpr int kScreenToolbarTop = 304;

const Rgb kLaneA = MakeRgb(112, 122, 141), kLaneB = MakeRgb(104, 114, 133);
const Rgb kWhiteRow = MakeRgb(64, 72, 88), kBlackRow = MakeRgb(50, 57, 70);

// The song header: the clickable fields of position, grid, tempo, metre and
// channel sit in recessed boxes behind the header text.
void Header(Canvas& c) {
  c.RectPaint(0, 0, 240, kHeaderBottom, VGradient(0, kHeaderBottom, MakeRgb(36, 41, 52), MakeRgb(22, 25, 32)));
  c.HLine(0, 240, kHeaderBottom - 1, kShadow);
  // Left and right edges of the recessed boxes.
  const int fields[][2] = {{4, 66}, {70, 102}, {110, 162}, {173, 210}, {213, 236}};
  for (auto& f : fields) Well(c, float(f[0]), 1.5f, float(f[1]), 18.5f, 3);
}

// y1 is exclusive: the dark line falls on y1 - 1, so the next band can start at y1.
void ToolbarPlace(Canvas& c, int y0, int y1) {
  c.RectPaint(0, y0, 240, y1, VGradient(float(y0), float(y1), MakeRgb(44, 50, 62), MakeRgb(30, 34, 43)));
  c.HLine(0, 240, y1 - 1, kShadow);
}

void BottomChrome(Canvas& c, int scrollLeft) {
  c.RectPaint(0, kLaneBottom, 240, kScreenToolbarTop, VGradient(kLaneBottom, kScreenToolbarTop, kPanel, kPanelLow));
  c.HLine(0, 240, kLaneBottom, kShadow);
  // The trough for horizontal scrolling covers the shadow line from scrollLeft on; callers pass
  // the column of the divider left of their grid, 60 or 21.
  c.Rect(scrollLeft, kLaneBottom, 230, kLaneBottom + 11, MakeRgb(20, 23, 30));
  ToolbarPlace(c, kScreenToolbarTop, 320);
}

void Ruler(Canvas& c, int x0, int x1) {
  c.RectPaint(x0, kRulerTop, x1, kGridTop, VGradient(kRulerTop, kGridTop, MakeRgb(28, 32, 41), MakeRgb(18, 21, 27)));
  c.HLine(x0, x1, kGridTop - 1, MakeRgb(8, 9, 12));
}

// Leaves an 11 pixel strip right of the divider, as wide as the bottom trough is high.
void ScrollTrough(Canvas& c, int y0, int y1) {
  c.VLine(kGridRight, y0, y1, kShadow);
  c.Rect(kGridRight + 1, y0, 240, y1, MakeRgb(20, 23, 30));
}

void Trackscr(const std::string& root, bool& ok) {
  Canvas c(240, 320, kBackground);
  Header(c);
  ToolbarPlace(c, kToolbarTop, kToolbarBottom);
  c.HLine(0, 240, 43, kBlack);
  // column heads above the track list
  c.RectPaint(0, kRulerTop, kTrackGridLeft, kGridTop, VGradient(kRulerTop, kGridTop, MakeRgb(36, 41, 52), MakeRgb(26, 30, 38)));
  PixelTextCentred(c, 10, 48, "#", kTextDim);
  PixelTextCentred(c, 31, 48, "M", kTextDim);
  PixelTextCentred(c, 51, 48, "S", kTextDim);
  c.HLine(0, kTrackGridLeft, kGridTop - 1, kShadow);
  Ruler(c, kTrackGridLeft, kGridRight);
  ScrollTrough(c, kRulerTop, kLaneBottom);
  for (int r = 0; r < kTrackRows; ++r) {
    int y0 = kGridTop + r * kTrackRowHeight, y1 = y0 + kTrackRowHeight;
    c.RectPaint(0, y0, 20, y1, VGradient(float(y0), float(y1), MakeRgb(164, 174, 192), MakeRgb(140, 150, 168)));
    c.RectPaint(20, y0, 60, y1, VGradient(float(y0), float(y1), MakeRgb(126, 136, 154), MakeRgb(112, 122, 140)));
    c.Rect(kTrackGridLeft, y0, kGridRight, y1, r % 2 ? kLaneB : kLaneA);
    c.HLine(0, kGridRight, y0, MakeRgb(150, 160, 178), 0.35f);
    c.HLine(0, kGridRight, y1 - 1, MakeRgb(60, 66, 80));
  }
  // The dividers come after the rows, whose edge lines would otherwise run across them. Column 60
  // belongs to neither the strip that ends at 60 nor the grid that starts at 61.
  c.VLine(19, kGridTop, kLaneBottom, MakeRgb(80, 88, 104));
  c.VLine(60, kGridTop, kLaneBottom, MakeRgb(34, 38, 48));
  BottomChrome(c, 60);
  PixelText(c, 4, 292, "SONG", kTextDim);
  ok &= WriteBitmap(Bmp(root, "TRACKSCR"), c, 8);
}

bool IsBlackKey(int pitchClass) {
  return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// One octave of note rows, B at the top and C at the bottom, keys at the
// left and the grid's row shading to the right, from y0.
void NoteRows(Canvas& c, int y0, int rows, bool keys) {
  for (int k = 0; k < rows; ++k) {
    // Counts down the scale: row 0 gives 11 (B), row 11 gives 0 (C), and row 12 starts the next
    // octave at 11.
    int pc = 11 - (k % 12);
    int top = y0 + k * kNoteRowHeight, bottom = top + kNoteRowHeight;
    bool black = IsBlackKey(pc);
    c.Rect(kNoteGridLeft, top, kGridRight, bottom, black ? kBlackRow : kWhiteRow);
    // A darker line under C marks the octave boundary.
    if (pc == 0) c.HLine(kNoteGridLeft, kGridRight, bottom - 1, MakeRgb(34, 38, 48));
    if (!keys) continue;
    c.RectPaint(0, top, 21, bottom, VGradient(float(top), float(bottom), MakeRgb(238, 240, 244), MakeRgb(214, 218, 226)));
    if (black) {
      // The black key covers the left 13 of 21 pixels, leaving the white key painted before it
      // visible at its right.
      c.RectPaint(0, top, 13, bottom, VGradient(float(top), float(bottom), MakeRgb(44, 48, 58), MakeRgb(18, 20, 26)));
      c.HLine(0, 12, top, MakeRgb(70, 76, 90));
    }
    // white-key boundaries: full width between E/F and B/C, right part elsewhere
    if (pc == 0 || pc == 5) c.HLine(0, 21, bottom - 1, MakeRgb(150, 156, 168));
    else if (!black && !IsBlackKey((pc + 11) % 12)) c.HLine(0, 21, bottom - 1, MakeRgb(150, 156, 168));
    if (pc == 0) PixelText(c, 15, top + 0, "", MakeRgb(90, 96, 110));
  }
  if (keys) c.VLine(21, y0, y0 + rows * kNoteRowHeight, kBlack);
}

void LaneButtons(Canvas& c) {
  const int tops[3] = {230, 250, 270};
  for (int i = 0; i < 3; ++i)
    Panel(c, 3, float(tops[i]), 18, float(tops[i] + 15), 2.5f, MakeRgb(58, 66, 82), MakeRgb(40, 46, 58), kShadow);
  // The icons sit in the middle of the second and third buttons: 250 + 15 / 2 = 257.5 and 270 + 15
  // / 2 = 277.5.
  icon::Lane(c, 10.5f, 257.5f, MakeRgb(230, 236, 246));
  icon::Menu(c, 10.5f, 277.5f, MakeRgb(230, 236, 246));
}

void Lane(Canvas& c) {
  c.RectPaint(0, kLaneTop, 22, kLaneBottom, VGradient(kLaneTop, kLaneBottom, kPanel, kPanelLow));
  c.Rect(kNoteGridLeft, kLaneTop, kGridRight, kLaneBottom, MakeRgb(18, 21, 28));
  c.HLine(kNoteGridLeft, kGridRight, kLaneTop, kShadow);
  // Steps of two pixels draw the guides as dotted lines.
  for (int x = kNoteGridLeft; x < kGridRight; x += 2) {
    c.Blend(x, 238, kTextDim, 0.45f);  // the top of a full bar (value 64)
    c.Blend(x, 257, kTextDim, 0.3f);   // half way
  }
  c.HLine(kNoteGridLeft, kGridRight, kLaneFloor, MakeRgb(70, 110, 150));
  c.Rect(kNoteGridLeft, kLaneFloor + 1, kGridRight, kLaneBottom, MakeRgb(24, 28, 36));
  c.VLine(21, kLaneTop, kLaneBottom, kBlack);
  ScrollTrough(c, kLaneTop, kLaneBottom);
  LaneButtons(c);
}

Canvas Scorescr() {
  Canvas c(240, 320, kBackground);
  Header(c);
  ToolbarPlace(c, kToolbarTop, kToolbarBottom);
  c.HLine(0, 240, 43, kBlack);
  c.RectPaint(0, kRulerTop, kNoteGridLeft, kGridTop, VGradient(kRulerTop, kGridTop, MakeRgb(36, 41, 52), MakeRgb(26, 30, 38)));
  // Centred in the corner box, halfway between 0 and 22 and between 44 and 59.
  icon::PianoRoll(c, 11, 51.5f, kTextDim);
  Ruler(c, kNoteGridLeft, kGridRight);
  // Stops at kLaneTop, because Lane paints the rest of the trough.
  ScrollTrough(c, kRulerTop, kLaneTop);
  c.HLine(0, 240, kGridTop, kBlack);
  NoteRows(c, kGridTop, kNoteRows, true);
  Lane(c);
  BottomChrome(c, 21);
  return c;
}

// The channel strip page: the fader column on the left, mute / dry / solo
// along the top and three insert cards, 72 pixels apart.
void ChannelMixer(const std::string& root, bool& ok) {
  Canvas c(240, 282, kBackground);
  Backdrop(c, 0, 0, 240, 282, MakeRgb(24, 27, 35), MakeRgb(14, 16, 21), 0);
  Panel(c, 3, 24, 61, 278, 5, MakeRgb(40, 45, 57), MakeRgb(28, 32, 41), kShadow);
  Well(c, 12, 117, 20, 264, 2);  // channel meter (14, 96) with 13 segments
  Panel(c, 64, 24, 237, 58, 5, MakeRgb(40, 45, 57), MakeRgb(28, 32, 41), kShadow);
  for (int n = 0; n < 3; ++n) {
    // Cards 68 high at a pitch of 72 leave gaps of 4 and put the tops at 64, 136 and 208.
    float top = 64.0f + 72 * n;
    Panel(c, 64, top, 237, top + 68, 5, MakeRgb(38, 43, 55), MakeRgb(27, 31, 40), kShadow);
    c.Shape(64, top, 70, top + 68, RoundBox(65, top + 6, 68, top + 62, 1.5f), kAccent, 0.85f);
    PixelText(c, 229, int(top) + 4, std::string(1, char('1' + n)), kTextDim);
    c.VLine(160, int(top) + 8, int(top) + 60, kEdge, 0.6f);
  }
  ok &= WriteBitmap(Bmp(root, "CHANNELMIXER"), c, 8);
}

// Two needle meters (pivots (60, 79) and (180, 79), needles 64 long sweeping
// 225..305 degrees) and six channel columns 40 pixels apart.
void MasterMixer(const std::string& root, bool& ok) {
  Canvas c(240, 272, kBackground);
  Backdrop(c, 0, 0, 240, 272, MakeRgb(24, 27, 35), MakeRgb(14, 16, 21), 0);
  const char* names[2] = {"L", "R"};
  for (int m = 0; m < 2; ++m) {
    float px = m ? 180.0f : 60.0f, py = 79;
    float x0 = px - 57, x1 = px + 57;
    Panel(c, x0, 4, x1, 88, 6, MakeRgb(54, 60, 74), MakeRgb(34, 38, 48), kShadow);
    c.Shape(x0 + 4, 8, x1 - 4, 84, RoundBox(x0 + 4, 8, x1 - 4, 84, 4),
            VGradient(8, 84, MakeRgb(236, 228, 206), MakeRgb(206, 196, 170)));
    // Turns an angle and radius into a point around the pivot. As y grows downwards, 270 degrees
    // points straight up and larger angles turn clockwise.
    auto at = [&](float deg, float r) {
      float a = deg * kPi / 180;
      return std::make_pair(px + std::cos(a) * r, py + std::sin(a) * r);
    };
    // scale: dB -> angle = 305 + 2.5 x dB
    c.Shape(x0, 8, x1, 84, [=](float x, float y) {
      float d = std::fabs(std::hypot(x - px, y - py) - 52) - 0.6f;
      // atan2 gives -180 to 180; adding 360 puts the upper half at 180 to 360, where the scale
      // lies.
      float a = std::atan2(y - py, x - px) * 180 / kPi + 360;
      if (a >= 360 + 180) a -= 360;
      // Beyond the span a distance of 10 counts as well outside the shape, which cuts the arc off
      // at 230 (-30 dB) and 305 (0 dB).
      return (a >= 230 && a <= 305) ? d : 10.0f;
    }, MakeRgb(40, 36, 30));
    c.Shape(x0, 8, x1, 84, [=](float x, float y) {
      float d = std::fabs(std::hypot(x - px, y - py) - 53.5f) - 1.6f;
      float a = std::atan2(y - py, x - px) * 180 / kPi + 360;
      // 297.5 is the angle of -3 dB, 305 - 2.5 x 3, so the red band starts at that mark.
      return (a >= 297.5f && a <= 305) ? d : 10.0f;
    }, MakeRgb(210, 50, 40));
    const int marks[] = {-30, -20, -10, -6, -3, 0};
    for (int db : marks) {
      // -20 dB lands at 305 - 50 = 255 degrees; the tick runs from radius 49 to 56 and the label
      // sits at 62.
      float deg = 305 + 2.5f * db;
      auto a = at(deg, 49), b = at(deg, 56);
      c.Shape(x0, 8, x1, 84, Segment(a.first, a.second, b.first, b.second, 0.6f), db >= -3 ? MakeRgb(200, 40, 30) : MakeRgb(40, 36, 30));
      auto t = at(deg, 62);
      std::string label = db == 0 ? "0" : std::to_string(-db);
      PixelTextCentred(c, t.first, int(t.second) - 4, label, db >= -3 ? MakeRgb(190, 40, 30) : MakeRgb(60, 54, 44));
    }
    PixelText(c, int(x0) + 9, 72, names[m], MakeRgb(80, 72, 58));
    PixelText(c, int(x1) - 18, 72, "DB", MakeRgb(80, 72, 58));
    c.Shape(px - 8, py - 8, px + 8, py + 8, Circle(px, py, 5.5f), MakeRgb(40, 44, 54));
    c.Shape(px - 8, py - 8, px + 8, py + 8, Circle(px, py, 3.8f), VGradient(py - 4, py + 4, MakeRgb(120, 128, 144), MakeRgb(60, 66, 80)));
  }
  for (int k = 0; k < 6; ++k) {
    float x = 1.0f + 40 * k;
    Panel(c, x, 91, x + 38, 269, 5, MakeRgb(38, 43, 55), MakeRgb(27, 31, 40), kShadow);
    Well(c, x + 2, 180, x + 9, 260, 1.5f);  // meter at (5 + 40k, 158)
  }
  ok &= WriteBitmap(Bmp(root, "MASTERMIXER"), c, 8);
}

void EffectPanel(const std::string& root, bool& ok) {
  // The panel starts 2 pixels in, so the top-left pixel, which WriteBitmap gives palette entry 0,
  // lies outside its rectangle.
  Canvas c(240, 94, MakeRgb(32, 32, 32));
  Panel(c, 2, 2, 238, 92, 6, MakeRgb(44, 50, 63), MakeRgb(30, 34, 43), kShadow);
  c.Shape(2, 2, 238, 92, RoundBox(3, 3, 237, 20, 5), kAccent, 0.22f);
  c.Shape(2, 2, 238, 92, RoundBox(8, 20, 232, 21, 0), kAccent, 0.5f);
  ok &= WriteBitmap(Bmp(root, "EFFECT"), c, 8);
}

void VoicePage(const std::string& root, bool& ok) {
  Canvas c(240, 282, kBackground);
  Backdrop(c, 0, 0, 240, 282, MakeRgb(28, 32, 41), MakeRgb(14, 16, 21), 0);
  c.RectPaint(0, 0, 240, 282, [&](float x, float y) {
    float glow = std::exp(-(std::pow((x - 120) / 150, 2) + std::pow((y - 30) / 120, 2)));
    // Reads the pixel about to be painted, so the glow tints the backdrop laid down before it;
    // int() turns the position into a pixel index.
    return Mix(c.At(int(x), int(y)), kAccent, 0.10f * glow);
  });
  for (int y = 4; y < 282; y += 8)
    for (int x = 4; x < 240; x += 8) c.Blend(x, y, kWhite, 0.05f);
  // Runs after the gradients and dots and before saving, when colours drop to 5-6-5 steps and at
  // most 256 entries.
  Dither(c, 0, 0, 240, 282);
  ok &= WriteBitmap(Bmp(root, "VOICE"), c, 8);
}

void PianoRoll2(const std::string& root, bool& ok) {
  // 84 is one octave of twelve rows of 7 pixels.
  Canvas c(240, 84, kBackground);
  NoteRows(c, 0, 12, true);
  ScrollTrough(c, 0, 84);
  ok &= WriteBitmap(Bmp(root, "PIANOROLL2"), c, 8);
}
}  // namespace

bool MakeScreens(const std::string& root) {
  bool ok = true;
  Trackscr(root, ok);
  Canvas score = Scorescr();
  ok &= WriteBitmap(Bmp(root, "SCORESCR"), score, 8);
  // Takes rows 227 to 295 of the score screen, so the strip matches it and includes the top 9 rows
  // of the area from kLaneBottom down. The two bitmaps get separate palettes.
  Canvas lane(240, 69);
  for (int y = 0; y < 69; ++y)
    for (int x = 0; x < 240; ++x) lane.At(x, y) = score.At(x, kLaneTop + y);
  ok &= WriteBitmap(Bmp(root, "CONTROLLER"), lane, 8);
  PianoRoll2(root, ok);
  ChannelMixer(root, ok);
  MasterMixer(root, ok);
  EffectPanel(root, ok);
  VoicePage(root, ok);
  return ok;
}
