/*
 * Draws the bordered, veiled frame that popups share and copies whole saved pictures back onto a
 * surface.
 */
#include "ui/PopupDrawing.h"

#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
constexpr int kVeilOpacity = 128;
}  // namespace

void DrawPopupFrame(CSurface& screen, int left, int top, int right, int bottom) {
  // Cyan lies one pixel outside the veiled area and blue two, so the veil covers neither.
  screen.FrameRect(left - 1, top - 1, right, bottom, MakeColour(0, 255, 255));
  screen.FrameRect(left - 2, top - 2, right + 1, bottom + 1, MakeColour(0, 0, 255));
  screen.BlendRect(left, top, right, bottom, MakeColour(255, 255, 255), kVeilOpacity);
}

void CopyPicture(CSurface& dst, const CSurface& src) {
  if (!src.IsEmpty() && src.m_Width == dst.m_Width && src.m_Height == dst.m_Height)
    Blit(dst, 0, 0, src.m_Width, src.m_Height, src, 0, 0, BLIT_COPY);
}
