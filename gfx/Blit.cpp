/*
 * Copies rectangles of 16-bit pixels between surfaces: plainly, by colour key, as a one-colour
 * stencil, or blended. Blit and MaskedBlit both clip first and then hand a per-row lambda to
 * ForEachRow, which turns the clipped rectangle into row pointers. The pixel loops test no bounds,
 * so they depend on Clip having succeeded. Key, alpha and mask belong to the source surface, the
 * stencil paint to the destination.
 */
#include "gfx/Blit.h"

#include <cstring>

#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
struct BlitRect {
  int dx, dy, w, h, sx, sy;
};

// Clips one axis against [0, limit): the far edge first, then the near one.
void ClipAxis(int& d, int& len, int& s, int limit) {
  // The sum is taken in 64 bits so that a large d + len cannot overflow. With d = -3, len = 10 and
  // limit = 5, len becomes 8 here, then 5 below, while s moves on by 3. A len of zero or less
  // means nothing is left, which Clip tests.
  if (static_cast<int64_t>(d) + len >= limit) len = limit - d;
  if (d < 0) {
    len += d;
    s -= d;
    d = 0;
  }
}

// The destination clip, then the source's bounds so that no pixel outside
// either surface is touched.
bool Clip(const CSurface& dst, const CSurface& src, BlitRect& r) {
  if (!dst.m_Pixels || !src.m_Pixels) return false;
  ClipAxis(r.dx, r.w, r.sx, dst.m_Width);
  ClipAxis(r.dy, r.h, r.sy, dst.m_Height);
  if (r.w <= 0 || r.h <= 0) return false;
  // Here the roles swap: the source is clipped and the destination corner follows. An sx of -2
  // drops two columns and moves dx right by 2, so the far edge stays where the first pass put it.
  ClipAxis(r.sx, r.w, r.dx, src.m_Width);
  ClipAxis(r.sy, r.h, r.dy, src.m_Height);
  return r.w > 0 && r.h > 0;
}

// op gets pointers to the first clipped pixel of each row, and j counted from the top of the
// clipped rectangle.
template <typename PixelOp>
void ForEachRow(CSurface& dst, const CSurface& src, const BlitRect& r, PixelOp op) {
  for (int j = 0; j < r.h; ++j) {
    uint16_t* d = dst.m_Pixels + static_cast<size_t>(r.dy + j) * dst.m_Width + r.dx;
    const uint16_t* s = src.m_Pixels + static_cast<size_t>(r.sy + j) * src.m_Width + r.sx;
    op(d, s, j);
  }
}
}  // namespace

bool Blit(CSurface& dst, int dx, int dy, int w, int h, const CSurface& src, int sx, int sy,
          uint8_t mode) {
  BlitRect r{dx, dy, w, h, sx, sy};
  if (!Clip(dst, src, r)) return false;
  const int n = r.w;
  const uint16_t key = src.m_ColourKey;
  switch (mode) {
    case BLIT_KEYED:
      ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int) {
        // Written as a select so that the loop runs on vectors.
        for (int i = 0; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
      });
      break;
    case BLIT_STENCIL: {
      const uint16_t paint = dst.m_PaintColour;
      ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int) {
        for (int i = 0; i < n; ++i) d[i] = s[i] != key ? paint : d[i];
      });
      break;
    }
    case BLIT_ALPHA: {
      const int a = src.m_Alpha;
      // The format is tested once per blit, which keeps the test out of the pixel loop for 5-6-5.
      if (PixelFormatFlags() & PIXEL_FORMAT_565) {
        ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int) {
          for (int i = 0; i < n; ++i) d[i] = BlendColour565(d[i], s[i], a);
        });
      } else {
        ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int) {
          for (int i = 0; i < n; ++i) d[i] = BlendColour(d[i], s[i], a);
        });
      }
      break;
    }
    // Mode values without a case of their own also land here. memmove allows a row to overlap
    // itself when src and dst are the same surface.
    default:  // BLIT_COPY
      ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int) {
        std::memmove(d, s, sizeof(uint16_t) * static_cast<size_t>(n));
      });
      break;
  }
  return true;
}

bool MaskedBlit(CSurface& dst, int dx, int dy, int w, int h, const CSurface& src, int sx, int sy) {
  if (!src.m_Mask) return false;
  BlitRect r{dx, dy, w, h, sx, sy};
  if (!Clip(dst, src, r)) return false;
  const int n = r.w;
  const bool fast = (PixelFormatFlags() & PIXEL_FORMAT_565) != 0;
  ForEachRow(dst, src, r, [&](uint16_t* d, const uint16_t* s, int j) {
    // The mask has one byte per source pixel and the same row length, so the clipped source corner
    // indexes both. The colour key plays no part here.
    const uint8_t* m = src.m_Mask + static_cast<size_t>(r.sy + j) * src.m_Width + r.sx;
    if (fast) {
      for (int i = 0; i < n; ++i) d[i] = BlendColour565(d[i], s[i], m[i]);
    } else {
      for (int i = 0; i < n; ++i) d[i] = BlendColour(d[i], s[i], m[i]);
    }
  });
  return true;
}
