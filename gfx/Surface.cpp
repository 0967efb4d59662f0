/*
 * Owns a block of 16-bit pixels and draws fills, lines and outlines straight into it, with m_Width
 * as the stride. Fills and runs are clipped before they write, and the outlines are built from
 * those runs, while DrawLine tests each point by itself. Drawing on an empty surface does nothing.
 */
#include "gfx/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gfx/Colour.h"

namespace {
constexpr int kDarkenOpacity = 64;  // a quarter of the way to black

// Clips a fill rectangle; false when nothing is left.
bool ClipFill(const CSurface& s, int& x0, int& y0, int& x1, int& y1) {
  if (!s.m_Pixels) return false;
  x0 = std::max(x0, 0);
  // On a 320-wide surface a fill from -10 to 300 covers columns 0 to 239.
  x1 = std::min(std::min(x1, kFillRightLimit), s.m_Width);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, s.m_Height);
  return x1 > x0 && y1 > y0;
}
}  // namespace

CSurface::~CSurface() { Free(); }

bool CSurface::Create(int w, int h) {
  // Comes before the size test, so a refused size also empties the surface, unlike CDib::Create.
  Free();
  if (w <= 0 || h <= 0) return false;
  m_Pixels = new (std::nothrow) uint16_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
  if (!m_Pixels) return false;
  m_Width = w;
  m_Height = h;
  return true;
}

void CSurface::Free() {
  delete[] m_Pixels;
  delete[] m_Mask;
  m_Pixels = nullptr;
  m_Mask = nullptr;
  m_Width = 0;
  m_Height = 0;
}

bool CSurface::CopyFrom(const CSurface& src) {
  if (!src.m_Pixels) return false;
  // A buffer of the right size is reused and keeps its mask; Create drops the mask with the old
  // pixels.
  if (src.m_Width != m_Width || src.m_Height != m_Height || !m_Pixels) {
    if (!Create(src.m_Width, src.m_Height)) return false;
  }
  std::memcpy(m_Pixels, src.m_Pixels, sizeof(uint16_t) * static_cast<size_t>(m_Width) * m_Height);
  return true;
}

void CSurface::Clear(uint16_t colour) {
  if (!m_Pixels) return;
  std::fill_n(m_Pixels, static_cast<size_t>(m_Width) * m_Height, colour);
}

void CSurface::FillRect(int x0, int y0, int x1, int y1, uint16_t c) {
  if (!ClipFill(*this, x0, y0, x1, y1)) return;
  for (int y = y0; y < y1; ++y) std::fill(m_Pixels + y * m_Width + x0, m_Pixels + y * m_Width + x1, c);
}

void CSurface::BlendRect(int x0, int y0, int x1, int y1, uint16_t c, int a) {
  if (!ClipFill(*this, x0, y0, x1, y1)) return;
  for (int y = y0; y < y1; ++y) {
    uint16_t* row = m_Pixels + y * m_Width;
    for (int x = x0; x < x1; ++x) row[x] = BlendColour(row[x], c, a);
  }
}

void CSurface::HLine(int x, int y, int len, uint16_t c) {
  if (!m_Pixels || y < 0 || y >= m_Height) return;
  // Summed in 64 bits so that a long run cannot overflow; x -5 with len 10 ends at 5 and fills
  // columns 0 to 4.
  int end = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + len, m_Width));
  x = std::max(x, 0);
  if (end > x) std::fill(m_Pixels + y * m_Width + x, m_Pixels + y * m_Width + end, c);
}

void CSurface::VLine(int x, int y, int len, uint16_t c) {
  if (!m_Pixels || x < 0 || x >= m_Width) return;
  int end = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + len, m_Height));
  for (int row = std::max(y, 0); row < end; ++row) m_Pixels[row * m_Width + x] = c;
}

void CSurface::FrameRect(int x0, int y0, int x1, int y1, uint16_t c) {
  HLine(x0, y0, x1 - x0 + 1, c);
  HLine(x0, y1, x1 - x0 + 1, c);
  // The sides stop one row short of y1 because the bottom run already covers both corners.
  VLine(x0, y0, y1 - y0, c);
  VLine(x1, y0, y1 - y0, c);
}

void CSurface::BevelRect(int x0, int y0, int x1, int y1, uint16_t c, bool sunken) {
  int r, g, b;
  SplitColour(c, &r, &g, &b);
  uint16_t dark = MakeColour(r * 3 / 4, g * 3 / 4, b * 3 / 4);
  uint16_t lit = sunken ? dark : c;
  uint16_t shade = sunken ? c : dark;
  HLine(x0, y0, x1 - x0 + 1, lit);
  VLine(x0, y0, y1 - y0, lit);
  HLine(x0, y1, x1 - x0 + 1, shade);
  VLine(x1, y0, y1 - y0, shade);
}

void CSurface::DrawLine(int x0, int y0, int x1, int y1, uint16_t c) {
  if (!m_Pixels) return;
  // A horizontal line is not swapped, so its direction decides which end is left out: 0 to 4 plots
  // 0 to 3, 4 to 0 plots 4 to 1.
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  int64_t dx = static_cast<int64_t>(x1) - x0;
  int64_t dy = static_cast<int64_t>(y1) - y0;
  // One point per step along the longer axis: (0,0) to (4,2) takes 4 steps of 1 and 0.5 and plots
  // (0,0), (1,0), (2,1), (3,1).
  int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  int64_t stepX = dx * 65536 / n;  // 16.16
  int64_t stepY = dy * 65536 / n;
  int64_t x = static_cast<int64_t>(x0) * 65536;
  int64_t y = static_cast<int64_t>(y0) * 65536;
  for (int64_t i = 0; i < n; ++i) {
    // The shift rounds down, so -0.5 becomes -1 and is skipped instead of landing in column 0.
    int64_t px = x >> 16, py = y >> 16;
    if (px >= 0 && px < m_Width && py >= 0 && py < m_Height)
      m_Pixels[py * m_Width + px] = c;
    x += stepX;
    y += stepY;
  }
}

// Works in place, so a second call darkens the result of the first.
void Darken(CSurface& surface) {
  if (!surface.m_Pixels) return;
  uint16_t black = MakeColour(0, 0, 0);
  size_t count = static_cast<size_t>(surface.m_Width) * surface.m_Height;
  for (size_t i = 0; i < count; ++i)
    surface.m_Pixels[i] = BlendColour(surface.m_Pixels[i], black, kDarkenOpacity);
}
