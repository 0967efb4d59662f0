#pragma once
#include <cstdint>

// The right edge that FillRect and BlendRect never pass: the screen's width,
// whatever the width of the surface they draw into.
constexpr int kFillRightLimit = 240;

// A 16-bit picture in the display's pixel format: a bitmap, a font strip, a
// saved copy of the screen or the screen itself. Rows follow each other with
// no padding (the stride is the width); top row first.
class CSurface {
public:
  CSurface() = default;
  virtual ~CSurface();
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  // Allocates w x h pixels (contents undefined), releasing what was held.
  // False, and the surface left empty, on a zero size or without memory.
  bool Create(int w, int h);
  void Free();
  // Re-creates this surface at src's size when the sizes differ, then copies
  // the pixels; key, alpha and mask are not copied.
  bool CopyFrom(const CSurface& src);
  void Clear(uint16_t colour);
  bool IsEmpty() const { return m_Pixels == nullptr; }

  // No bounds check: callers check.
  void SetPixel(int x, int y, uint16_t c) { m_Pixels[y * m_Width + x] = c; }
  uint16_t GetPixel(int x, int y) const { return m_Pixels[y * m_Width + x]; }

  // Columns x0..x1-1 and rows y0..y1-1; x is bounded by 0 and by the screen
  // width kFillRightLimit, and everything by the surface itself.
  void FillRect(int x0, int y0, int x1, int y1, uint16_t c);
  // Same area; every pixel moves toward c by opacity a (0..255).
  void BlendRect(int x0, int y0, int x1, int y1, uint16_t c, int a);
  // The runs are clipped to the surface.
  void HLine(int x, int y, int len, uint16_t c);
  void VLine(int x, int y, int len, uint16_t c);
  // Outline covering x0..x1 and y0..y1 inclusive.
  void FrameRect(int x0, int y0, int x1, int y1, uint16_t c);
  // The outline with c on the lit edges and c at three quarters on the
  // shaded ones; sunken swaps them.
  void BevelRect(int x0, int y0, int x1, int y1, uint16_t c, bool sunken);
  // From the endpoint with the smaller y, in 16.16 steps; the far endpoint
  // is not plotted and a one-point line draws nothing.
  void DrawLine(int x0, int y0, int x1, int y1, uint16_t c);

  uint16_t* m_Pixels = nullptr;  // m_Width x m_Height, owned
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint16_t m_ColourKey = 0;    // source pixel that keyed and stencil blits skip
  uint16_t m_PaintColour = 0;  // what a stencil blit paints into this surface
  uint8_t m_Alpha = 255;       // constant opacity as an alpha-blit source
  uint8_t* m_Mask = nullptr;   // optional per-pixel opacity, same layout; owned
};

// Every pixel of the surface a quarter of the way to black.
void Darken(CSurface& surface);
