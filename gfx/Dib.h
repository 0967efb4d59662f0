#pragma once
#include <cstddef>
#include <cstdint>

class CSurface;

// A 24-bit top-down picture (blue, green, red per pixel, rows padded to 4
// bytes) that an image decoder fills and that is then turned into a surface.
class CDib {
public:
  CDib() = default;
  ~CDib() { Destroy(); }
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  // False for a zero size; a failed allocation is reported with the message
  // box "CDib::Create Failed" / "m_Bitmap = NULL" and leaves the sizes at 0.
  bool Create(int w, int h);
  void Destroy();
  // Every pixel to (x + j, y + i) of surface; false when it has no pixels.
  // Pixels that would fall outside the surface are skipped.
  bool ToSurface(CSurface& surface, int x, int y) const;

  uint8_t* Row(int i) { return m_Bits + static_cast<size_t>(i) * m_Stride; }
  const uint8_t* Row(int i) const { return m_Bits + static_cast<size_t>(i) * m_Stride; }

  uint8_t* m_Bits = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  int m_Stride = 0;  // bytes per row
};
