#pragma once
#include <cstdint>

class CSurface;

// Blit modes: how a source pixel s lands on a destination pixel d.
constexpr uint8_t BLIT_COPY = 0;     // d = s, rows copied as memory
constexpr uint8_t BLIT_KEYED = 1;    // d = s unless s is the source's colour key
constexpr uint8_t BLIT_ALPHA = 2;    // d moves toward s by the source's m_Alpha
constexpr uint8_t BLIT_STENCIL = 8;  // d = dst.m_PaintColour unless s is the key

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst. The
// destination bounds clip the rectangle (moving the source corner with it);
// a rectangle reaching outside the source is cut to it as well. False when
// src has no pixels or nothing is left to draw.
bool Blit(CSurface& dst, int dx, int dy, int w, int h, const CSurface& src, int sx, int sy,
          uint8_t mode);
// As Blit, each pixel blended by the source's mask byte; false without a mask.
bool MaskedBlit(CSurface& dst, int dx, int dy, int w, int h, const CSurface& src, int sx, int sy);
