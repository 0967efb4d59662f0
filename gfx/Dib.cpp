/*
 * Holds a decoded picture in one heap block that Create allocates and Destroy releases, and copies
 * it pixel by pixel into a 16-bit surface, reordering the channels.
 */
#include "gfx/Dib.h"

#include <new>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/MessageBox.h"

bool CDib::Create(int w, int h) {
  if (w <= 0 || h <= 0) return false;
  // A refused size returns before this and keeps the old picture; a failed allocation has already
  // lost it.
  Destroy();
  // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
  int stride = (w * 3 + 3) & ~3;
  m_Bits = new (std::nothrow) uint8_t[static_cast<size_t>(stride) * static_cast<size_t>(h)];
  if (!m_Bits) {
    ShowMessageBox("CDib::Create Failed", "m_Bitmap = NULL");
    return false;
  }
  m_Width = w;
  m_Height = h;
  m_Stride = stride;
  return true;
}

void CDib::Destroy() {
  delete[] m_Bits;
  m_Bits = nullptr;
  m_Width = m_Height = m_Stride = 0;
}

bool CDib::ToSurface(CSurface& surface, int x, int y) const {
  if (!surface.m_Pixels || !m_Bits) return false;
  for (int i = 0; i < m_Height; ++i) {
    int sy = y + i;
    if (sy < 0 || sy >= surface.m_Height) continue;
    const uint8_t* row = Row(i);
    for (int j = 0; j < m_Width; ++j) {
      int sx = x + j;
      if (sx < 0 || sx >= surface.m_Width) continue;
      surface.SetPixel(sx, sy, MakeColour(row[3 * j + 2], row[3 * j + 1], row[3 * j]));
    }
  }
  return true;
}
