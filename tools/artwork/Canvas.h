/*
 * Shapes are built from small closures: an Sdf says how far a point lies from an edge, and a Paint
 * says which colour it has there. Canvas::Shape samples both at pixel centres, turns the distance
 * into coverage and mixes the colour in through Blend, which clips to the picture. The helper
 * functions capture their arguments by value, so shapes can be combined and kept after the
 * originals are gone.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// A floating-point RGB picture that the artwork is painted on, with
// anti-aliased shapes described by signed distance functions (negative
// inside, in pixels), so every edge gets a one-pixel soft border.
struct Rgb {
  float r = 0, g = 0, b = 0;
};

inline Rgb MakeRgb(int r, int g, int b) { return Rgb{float(r), float(g), float(b)}; }
// t is not clamped here: 0 gives a, 1 gives b, and 0.25 between 100 and 200 gives 125.
inline Rgb Mix(Rgb a, Rgb b, float t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, float k) { return Rgb{a.r * k, a.g * k, a.b * k}; }

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Rgb(float x, float y)>;

class Canvas {
public:
  Canvas(int w, int h, Rgb fill = Rgb{}) : m_W(w), m_H(h), m_Px(size_t(w) * h, fill) {}
  int W() const { return m_W; }
  int H() const { return m_H; }
  // Unchecked row-major access; test Inside first. The cast makes the index arithmetic size_t
  // rather than int.
  Rgb& At(int x, int y) { return m_Px[size_t(y) * m_W + x]; }
  const Rgb& At(int x, int y) const { return m_Px[size_t(y) * m_W + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_W && y < m_H; }

  void Blend(int x, int y, Rgb c, float a) {
    if (!Inside(x, y) || a <= 0) return;
    // Capped because Mix would overshoot the target colour above 1.
    a = std::min(a, 1.0f);
    At(x, y) = Mix(At(x, y), c, a);
  }
  // Integer rectangle x0..x1-1, y0..y1-1.
  void Rect(int x0, int y0, int x1, int y1, Rgb c, float a = 1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Blend(x, y, c, a);
  }
  // Overwrites pixels rather than blending them.
  void RectPaint(int x0, int y0, int x1, int y1, const Paint& p) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Inside(x, y)) At(x, y) = p(x + 0.5f, y + 0.5f);
  }
  void HLine(int x0, int x1, int y, Rgb c, float a = 1) { Rect(x0, y, x1, y + 1, c, a); }
  void VLine(int x, int y0, int y1, Rgb c, float a = 1) { Rect(x, y0, x + 1, y1, c, a); }
  // Fills a shape inside the box with a paint, edges anti-aliased.
  void Shape(float bx0, float by0, float bx1, float by1, const Sdf& sdf, const Paint& paint,
             float alpha = 1) {
    // One extra pixel on each side keeps the soft border from being cut off. The box only limits
    // the work, so any part of a shape beyond it is lost.
    int x0 = std::max(0, int(std::floor(bx0)) - 1), y0 = std::max(0, int(std::floor(by0)) - 1);
    int x1 = std::min(m_W, int(std::ceil(bx1)) + 1), y1 = std::min(m_H, int(std::ceil(by1)) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float cx = x + 0.5f, cy = y + 0.5f;
        // An edge through the pixel centre gives half coverage; half a pixel further in gives 1,
        // half a pixel further out gives 0.
        float cover = std::clamp(0.5f - sdf(cx, cy), 0.0f, 1.0f);
        if (cover > 0) Blend(x, y, paint(cx, cy), cover * alpha);
      }
  }
  void Shape(float bx0, float by0, float bx1, float by1, const Sdf& sdf, Rgb c, float alpha = 1) {
    Shape(bx0, by0, bx1, by1, sdf, [c](float, float) { return c; }, alpha);
  }

private:
  int m_W, m_H;
  std::vector<Rgb> m_Px;
};

// Distance functions; boxes are given by their edges (pixel edges, so a box
// from 2 to 10 covers pixels 2..9).
inline Sdf RoundBox(float x0, float y0, float x1, float y1, float r) {
  // The half sizes are shrunk by r and the distance is then reduced by r, which rounds the
  // corners. For x from 2 to 10 with r = 2, hx is 2, and x = 10 on the centre row gives 2 - 2 = 0.
  // Keep r within half the shorter side.
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures points outside the inner box, the min term points inside it; one of the
    // two is zero.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}
inline Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// The band is 2 * halfWidth thick, centred on radius r.
inline Sdf Ring(float cx, float cy, float r, float halfWidth) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}
inline Sdf Segment(float ax, float ay, float bx, float by, float halfWidth) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping the projection to the segment gives round ends; a zero-length segment becomes a
    // disc.
    float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
  };
}
// A convex polygon, corners in either winding.
inline Sdf Polygon(std::vector<std::pair<float, float>> pts) {
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    auto a = pts[i], b = pts[(i + 1) % pts.size()];
    // Sums twice the signed area; its sign tells the winding, so the inside comes out negative
    // either way.
    area += a.first * b.second - b.first * a.second;
  }
  float sign = area > 0 ? 1.0f : -1.0f;
  return [=](float x, float y) {
    // The largest edge distance wins, which holds only for convex outlines. Neighbouring corners
    // must differ, because each edge is divided by its length.
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      float ex = b.first - a.first, ey = b.second - a.second;
      float len = std::hypot(ex, ey);
      float n = (ex * (y - a.second) - ey * (x - a.first)) / len;  // > 0 on the left
      d = std::max(d, -n * sign);
    }
    return d;
  };
}
inline Sdf Union(Sdf a, Sdf b) { return [=](float x, float y) { return std::min(a(x, y), b(x, y)); }; }
// Negating b swaps its inside and outside, so the order of the arguments matters.
inline Sdf Subtract(Sdf a, Sdf b) { return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); }; }
inline Sdf Intersect(Sdf a, Sdf b) { return [=](float x, float y) { return std::max(a(x, y), b(x, y)); }; }

// y0 and y1 must differ. Beyond them the end colours continue.
inline Paint VGradient(float y0, float y1, Rgb top, Rgb bottom) {
  return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}
