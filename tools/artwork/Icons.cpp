/*
 * Draws small symbols on a canvas by stacking triangles, rounded boxes, strokes and a few custom
 * shapes at fixed offsets from a centre point. The three helpers work out a bounding box from the
 * shape's corners and hand it to Canvas::Shape together with a distance function, whose value is
 * below zero inside the shape. Coordinates grow rightwards and downwards, so cy - 4.5f lies above
 * the centre. Nothing is kept between calls; where parts overlap, the call order decides which
 * lies on top.
 */
#include "tools/artwork/Icons.h"

#include <cmath>

namespace icon {
namespace {
constexpr float kPi = 3.14159265f;
void Tri(Canvas& c, float ax, float ay, float bx, float by, float qx, float qy, Rgb col) {
  c.Shape(std::min({ax, bx, qx}), std::min({ay, by, qy}), std::max({ax, bx, qx}), std::max({ay, by, qy}),
          Polygon({{ax, ay}, {bx, by}, {qx, qy}}), col);
}
void Box(Canvas& c, float x0, float y0, float x1, float y1, Rgb col, float r = 0.6f) {
  c.Shape(x0, y0, x1, y1, RoundBox(x0, y0, x1, y1, r), col);
}
// w is the full stroke width, so Segment gets w / 2 as its radius. The bounds grow by the whole w,
// which leaves half a width spare round the stroke: w = 1.2f reaches 0.6 from the line inside a
// margin of 1.2.
void Line(Canvas& c, float ax, float ay, float bx, float by, float w, Rgb col) {
  c.Shape(std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w,
          Segment(ax, ay, bx, by, w / 2), col);
}
}  // namespace

void Loop(Canvas& c, float cx, float cy, Rgb col) {
  // Two arcs chasing each other round a rounded rectangle.
  Sdf ring = [=](float x, float y) {
    // Taking the absolute distance to the box edge and subtracting 0.75 turns the filled box into
    // a band 1.5 wide centred on that edge.
    return std::fabs(RoundBox(cx - 6, cy - 4, cx + 6, cy + 4, 3.5f)(x, y)) - 0.75f;
  };
  // One gap in the top edge and its point mirror in the bottom edge open the band for the arrow
  // heads, which point left along the top and right along the bottom.
  Sdf cut = Union(RoundBox(cx - 1.5f, cy - 6, cx + 2.5f, cy - 2, 0), RoundBox(cx - 2.5f, cy + 2, cx + 1.5f, cy + 6, 0));
  c.Shape(cx - 8, cy - 6, cx + 8, cy + 6, Subtract(ring, cut), col);
  Tri(c, cx + 3.5f, cy - 6.5f, cx + 3.5f, cy - 1.5f, cx + 0.5f, cy - 4, col);
  Tri(c, cx - 3.5f, cy + 1.5f, cx - 3.5f, cy + 6.5f, cx - 0.5f, cy + 4, col);
}
void ToStart(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 6, cy - 4.5f, cx - 4.5f, cy + 4.5f, col, 0.3f);
  Tri(c, cx - 4.5f, cy, cx + 0.5f, cy - 4.5f, cx + 0.5f, cy + 4.5f, col);
  Tri(c, cx + 0.5f, cy, cx + 5.5f, cy - 4.5f, cx + 5.5f, cy + 4.5f, col);
}
void Rewind(Canvas& c, float cx, float cy, Rgb col) {
  Tri(c, cx - 6, cy, cx, cy - 4.5f, cx, cy + 4.5f, col);
  Tri(c, cx, cy, cx + 6, cy - 4.5f, cx + 6, cy + 4.5f, col);
}
void Stop(Canvas& c, float cx, float cy, Rgb col) { Box(c, cx - 4, cy - 4, cx + 4, cy + 4, col, 1); }
void Pause(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 4, cy - 4.5f, cx - 1, cy + 4.5f, col);
  Box(c, cx + 1, cy - 4.5f, cx + 4, cy + 4.5f, col);
}
void Play(Canvas& c, float cx, float cy, Rgb col) { Tri(c, cx - 3.5f, cy - 5, cx - 3.5f, cy + 5, cx + 5, cy, col); }
void Forward(Canvas& c, float cx, float cy, Rgb col) {
  Tri(c, cx + 6, cy, cx, cy - 4.5f, cx, cy + 4.5f, col);
  Tri(c, cx, cy, cx - 6, cy - 4.5f, cx - 6, cy + 4.5f, col);
}
void ToEnd(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx + 4.5f, cy - 4.5f, cx + 6, cy + 4.5f, col, 0.3f);
  Tri(c, cx + 4.5f, cy, cx - 0.5f, cy - 4.5f, cx - 0.5f, cy + 4.5f, col);
  Tri(c, cx - 0.5f, cy, cx - 5.5f, cy - 4.5f, cx - 5.5f, cy + 4.5f, col);
}
void Tracks(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 6, cy - 5, cx + 2, cy - 2.5f, col);
  Box(c, cx - 3, cy - 1.25f, cx + 6, cy + 1.25f, col);
  Box(c, cx - 6, cy + 2.5f, cx - 1, cy + 5, col);
  Box(c, cx + 1, cy + 2.5f, cx + 5, cy + 5, col);
}
void PianoRoll(Canvas& c, float cx, float cy, Rgb col) {
  for (int k = 0; k < 4; ++k) Box(c, cx - 6, cy - 5 + k * 2.6f, cx - 3, cy - 3.4f + k * 2.6f, col, 0.2f);
  Box(c, cx - 1, cy - 4.5f, cx + 3, cy - 2.5f, col);
  Box(c, cx + 1, cy - 0.5f, cx + 6, cy + 1.5f, col);
  Box(c, cx - 1, cy + 3, cx + 2, cy + 5, col);
}
void Instrument(Canvas& c, float cx, float cy, Rgb col) {
  // A keyboard: three white keys with two black keys.
  Sdf outline = [=](float x, float y) { return std::fabs(RoundBox(cx - 6, cy - 4.5f, cx + 6, cy + 4.5f, 1)(x, y)) - 0.6f; };
  c.Shape(cx - 7, cy - 6, cx + 7, cy + 6, outline, col);
  Box(c, cx - 2.4f, cy - 4, cx - 1.4f, cy + 4.5f, col, 0);
  Box(c, cx + 1.4f, cy - 4, cx + 2.4f, cy + 4.5f, col, 0);
  // The black keys cover the upper part of the dividers, which therefore show only below cy +
  // 0.5f.
  Box(c, cx - 3.6f, cy - 4.5f, cx - 1.0f, cy + 0.5f, col, 0.3f);
  Box(c, cx + 1.0f, cy - 4.5f, cx + 3.6f, cy + 0.5f, col, 0.3f);
}
void Mixer(Canvas& c, float cx, float cy, Rgb col) {
  // Knob offsets from the middle of the rails; negative is higher, so the centre knob stands
  // highest.
  const float knob[3] = {1.5f, -2.5f, 0.5f};
  for (int k = 0; k < 3; ++k) {
    float x = cx - 4.5f + k * 4.5f;
    Box(c, x - 0.5f, cy - 5.5f, x + 0.5f, cy + 5.5f, col, 0);
    Box(c, x - 2, cy + knob[k] - 1.2f, x + 2, cy + knob[k] + 1.2f, col, 0.5f);
  }
}
void Folder(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 6, cy - 4.5f, cx - 1, cy - 2, col, 0.8f);
  Box(c, cx - 6, cy - 3, cx + 6, cy + 4.5f, col, 1);
}
void Move(Canvas& c, float cx, float cy, Rgb col) {
  Line(c, cx - 4.5f, cy, cx + 4.5f, cy, 1.2f, col);
  Line(c, cx, cy - 4.5f, cx, cy + 4.5f, 1.2f, col);
  Tri(c, cx - 6.5f, cy, cx - 4, cy - 2.5f, cx - 4, cy + 2.5f, col);
  Tri(c, cx + 6.5f, cy, cx + 4, cy - 2.5f, cx + 4, cy + 2.5f, col);
  Tri(c, cx, cy - 6.5f, cx - 2.5f, cy - 4, cx + 2.5f, cy - 4, col);
  Tri(c, cx, cy + 6.5f, cx - 2.5f, cy + 4, cx + 2.5f, cy + 4, col);
}
void Pen(Canvas& c, float cx, float cy, Rgb col) {
  Line(c, cx - 3, cy + 3, cx + 4, cy - 4, 3.2f, col);
  Tri(c, cx - 6, cy + 6, cx - 5.2f, cy + 2.4f, cx - 2.4f, cy + 5.2f, col);
}
void Eraser(Canvas& c, float cx, float cy, Rgb col) {
  Sdf body = Polygon({{cx - 6, cy + 2}, {cx + 0, cy - 4.5f}, {cx + 5.5f, cy + 0.5f}, {cx - 0.5f, cy + 7}});
  // The outlined body reaches cy + 7 plus the 0.6 half width, hence bounds down to cy + 8.
  c.Shape(cx - 7, cy - 6, cx + 7, cy + 8, [=](float x, float y) { return std::fabs(body(x, y)) - 0.6f; }, col);
  Sdf tip = Polygon({{cx - 2.5f, cy - 1.7f}, {cx + 0, cy - 4.5f}, {cx + 5.5f, cy + 0.5f}, {cx + 3, cy + 3.2f}});
  c.Shape(cx - 7, cy - 6, cx + 7, cy + 8, tip, col);
}
void Check(Canvas& c, float cx, float cy, Rgb col) {
  Line(c, cx - 4, cy, cx - 1.2f, cy + 3, 1.8f, col);
  Line(c, cx - 1.2f, cy + 3, cx + 4, cy - 3.5f, 1.8f, col);
}
void Dot(Canvas& c, float cx, float cy, Rgb col) { c.Shape(cx - 3, cy - 3, cx + 3, cy + 3, Circle(cx, cy, 2.6f), col); }
void Plus(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 4, cy - 0.8f, cx + 4, cy + 0.8f, col, 0.2f);
  Box(c, cx - 0.8f, cy - 4, cx + 0.8f, cy + 4, col, 0.2f);
}
void Minus(Canvas& c, float cx, float cy, Rgb col) { Box(c, cx - 4, cy - 0.9f, cx + 4, cy + 0.9f, col, 0.2f); }
void Cross(Canvas& c, float cx, float cy, Rgb col) {
  Line(c, cx - 3.3f, cy - 3.3f, cx + 3.3f, cy + 3.3f, 1.7f, col);
  Line(c, cx - 3.3f, cy + 3.3f, cx + 3.3f, cy - 3.3f, 1.7f, col);
}
void Arrow(Canvas& c, float cx, float cy, Rgb col) { Tri(c, cx - 2.5f, cy - 3.5f, cx - 2.5f, cy + 3.5f, cx + 3.5f, cy, col); }
void Wave(Canvas& c, float cx, float cy, Rgb col) {
  c.Shape(cx - 6, cy - 5, cx + 6, cy + 5, [=](float x, float y) {
    float best = 1e9f;
    // Takes the distance to the nearest of 37 points on one sine period. Neighbouring points lie
    // at most about 0.6 apart, less than the 0.8 radius, so the dots merge into one stroke; a much
    // coarser step would make it beaded.
    for (float t = -4.5f; t <= 4.5f; t += 0.25f) {
      float wy = cy - 3.2f * std::sin((t + 4.5f) / 9 * 2 * kPi);
      best = std::min(best, std::hypot(x - (cx + t), y - wy));
    }
    return best - 0.8f;
  }, col);
}
void Disk(Canvas& c, float cx, float cy, Rgb col) {
  Sdf body = RoundBox(cx - 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f, 1);
  // Both cut-outs run 0.1 past the body's edge, so no thin rim is left where they open.
  Sdf shutter = RoundBox(cx - 2.5f, cy - 4.6f, cx + 2.5f, cy - 1.5f, 0.3f);
  Sdf label = RoundBox(cx - 3, cy + 0.5f, cx + 3, cy + 4.6f, 0.3f);
  c.Shape(cx - 5, cy - 5, cx + 5, cy + 5, Subtract(Subtract(body, shutter), label), col);
  c.Shape(cx - 5, cy - 5, cx + 5, cy + 5, RoundBox(cx + 0.5f, cy - 4, cx + 1.7f, cy - 2, 0), col);
}
void LoadArrow(Canvas& c, float cx, float cy, Rgb col) {
  Line(c, cx, cy - 5, cx, cy + 0.5f, 1.6f, col);
  Tri(c, cx - 3, cy - 0.5f, cx + 3, cy - 0.5f, cx, cy + 2.8f, col);
  Box(c, cx - 4.5f, cy + 3.2f, cx + 4.5f, cy + 4.6f, col, 0.2f);
}
void OpenFolder(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 5.5f, cy - 4.5f, cx - 1, cy - 2, col, 0.8f);
  Box(c, cx - 5.5f, cy - 3, cx + 4.5f, cy + 4.5f, col, 1);
  // Mixing with black sets the arrow off against the folder body, so it must be painted after the
  // body.
  Line(c, cx - 1, cy + 2.5f, cx - 1, cy - 2.0f, 1.4f, Mix(col, MakeRgb(0, 0, 0), 0.6f));
  Tri(c, cx - 3.3f, cy - 1, cx + 1.3f, cy - 1, cx - 1, cy - 3.6f, Mix(col, MakeRgb(0, 0, 0), 0.6f));
}
void Lane(Canvas& c, float cx, float cy, Rgb col) {
  // The bars share the bottom edge cy + 4.5f and grow upwards by h[k]; the tallest, 9, tops out at
  // cy - 4.5f.
  const float h[4] = {3, 7, 5, 9};
  for (int k = 0; k < 4; ++k) Box(c, cx - 5.5f + k * 3, cy + 4.5f - h[k], cx - 3.5f + k * 3, cy + 4.5f, col, 0.2f);
}
void Menu(Canvas& c, float cx, float cy, Rgb col) {
  for (int k = -1; k <= 1; ++k) Box(c, cx - 4.5f, cy + k * 3.2f - 0.8f, cx + 4.5f, cy + k * 3.2f + 0.8f, col, 0.4f);
}
void Speaker(Canvas& c, float cx, float cy, Rgb col) {
  Box(c, cx - 5, cy - 2, cx - 2.5f, cy + 2, col, 0.2f);
  Tri(c, cx - 3, cy, cx + 1.5f, cy - 4.5f, cx + 1.5f, cy + 4.5f, col);
  // The half plane cx + 2.6f - x is below zero only right of cx + 2.6f, so the intersection trims
  // the ring to an arc beside the cone.
  c.Shape(cx, cy - 6, cx + 7, cy + 6, Intersect(Ring(cx + 0.5f, cy, 4.2f, 0.6f), [=](float x, float) { return cx + 2.6f - x; }), col);
}
void Gear(Canvas& c, float cx, float cy, Rgb col) {
  c.Shape(cx - 6, cy - 6, cx + 6, cy + 6, [=](float x, float y) {
    float a = std::atan2(y - cy, x - cx);
    // cos(a * 8) peaks eight times per turn, giving eight teeth. Where it exceeds 0.2 the radius
    // steps from 4.2 to 5.3, so a tooth takes about 44 percent of its 45 degrees.
    float r = 4.2f + 1.1f * (std::cos(a * 8) > 0.2f ? 1.0f : 0.0f);
    // The larger of the outer and the hole distance is below zero only between the two edges,
    // which cuts a hole of radius 1.6.
    return std::max(std::hypot(x - cx, y - cy) - r, 1.6f - std::hypot(x - cx, y - cy));
  }, col);
}
}  // namespace icon
