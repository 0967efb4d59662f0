/*
 * Copies small surfaces onto each other and checks clipping, the pixel modes and blending through
 * a mask. The clipping tests use a source whose pixels encode their own position, so a destination
 * pixel shows which source pixel reached it. Destinations are cleared beforehand, which makes
 * untouched pixels recognisable.
 */
#include "gfx/Blit.h"

#include <gtest/gtest.h>

#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
// A source whose pixel value names its column and row: (x + 1) | (y + 1) << 8.
void MakeNumbered(CSurface& s, int w, int h) {
  ASSERT_TRUE(s.Create(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, static_cast<uint16_t>((x + 1) | (y + 1) << 8));
}
uint16_t Numbered(int x, int y) { return static_cast<uint16_t>((x + 1) | (y + 1) << 8); }

TEST(Blit, ClipsAtTheDestinationAndMovesTheSourceCorner) {
  CSurface src, dst;
  MakeNumbered(src, 64, 8);
  ASSERT_TRUE(dst.Create(40, 8));
  dst.Clear(0);
  // Ten columns fall off the left edge, so 20 of the 30 remain and the source corner moves from 5
  // to 15. Destination (19, 1) therefore shows source (34, 2).
  ASSERT_TRUE(Blit(dst, -10, 0, 30, 2, src, 5, 1, BLIT_COPY));
  for (int x = 0; x < 40; ++x) EXPECT_EQ(dst.GetPixel(x, 0), x < 20 ? Numbered(15 + x, 1) : 0) << x;
  EXPECT_EQ(dst.GetPixel(19, 1), Numbered(34, 2));

  dst.Clear(0);
  // The rectangle would reach column 50 and row 11 but stops at 40 and 8. The last pixel, (39, 7),
  // comes from source (9, 1).
  ASSERT_TRUE(Blit(dst, 30, 6, 20, 5, src, 0, 0, BLIT_COPY));  // right and bottom cut
  EXPECT_EQ(dst.GetPixel(39, 7), Numbered(9, 1));
}

TEST(Blit, NothingToDrawReportsFalse) {
  CSurface src, dst, empty;
  MakeNumbered(src, 8, 8);
  ASSERT_TRUE(dst.Create(16, 16));
  // The edges are exclusive: a start at 16 is already outside, and four columns from -4 end just
  // before column 0.
  struct Case {
    int dx, dy, w, h;
  } cases[] = {{16, 0, 4, 4}, {40, 0, 4, 4}, {-4, 0, 4, 4}, {0, 16, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}};
  for (const Case& c : cases)
    EXPECT_FALSE(Blit(dst, c.dx, c.dy, c.w, c.h, src, 0, 0, BLIT_COPY)) << c.dx << "," << c.dy;
  EXPECT_FALSE(Blit(dst, 0, 0, 4, 4, empty, 0, 0, BLIT_COPY));
}

TEST(Blit, NeverReadsOutsideTheSource) {
  CSurface src, dst;
  MakeNumbered(src, 4, 4);
  ASSERT_TRUE(dst.Create(16, 16));
  dst.Clear(0);
  // Destination row 0 would need source row -1 and column 2 would need source column 4, so both
  // stay clear. Only columns 0 and 1 of rows 1 to 4 are written.
  ASSERT_TRUE(Blit(dst, 0, 0, 16, 16, src, 2, -1, BLIT_COPY));
  EXPECT_EQ(dst.GetPixel(0, 1), Numbered(2, 0));
  EXPECT_EQ(dst.GetPixel(1, 4), Numbered(3, 3));
  EXPECT_EQ(dst.GetPixel(2, 1), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 0);
}

TEST(Blit, ModesTreatTheKeyAndAlpha) {
  const uint16_t key = 0x0001, ink = 0xF800, paper = 0x07E0, paint = 0x001F;
  CSurface src, dst;
  ASSERT_TRUE(src.Create(2, 1));
  src.SetPixel(0, 0, key);
  src.SetPixel(1, 0, ink);
  src.m_ColourKey = key;
  ASSERT_TRUE(dst.Create(2, 1));
  // Stencil mode takes its colour from the destination, while the key and alpha are read from the
  // source.
  dst.m_PaintColour = paint;
  struct Case {
    uint8_t mode;
    uint8_t alpha;
    uint16_t first, second;
  } cases[] = {
      {BLIT_COPY, 255, key, ink},
      {BLIT_KEYED, 255, paper, ink},
      {BLIT_STENCIL, 255, paper, paint},
      {BLIT_ALPHA, 255, key, ink},  // no key in alpha mode
      {BLIT_ALPHA, 0, paper, paper},
      {BLIT_ALPHA, 64, BlendColour(paper, key, 64), BlendColour(paper, ink, 64)},
  };
  for (const Case& c : cases) {
    dst.Clear(paper);
    src.m_Alpha = c.alpha;
    ASSERT_TRUE(Blit(dst, 0, 0, 2, 1, src, 0, 0, c.mode));
    EXPECT_EQ(dst.GetPixel(0, 0), c.first) << int(c.mode) << "/" << int(c.alpha);
    EXPECT_EQ(dst.GetPixel(1, 0), c.second) << int(c.mode) << "/" << int(c.alpha);
  }
}

TEST(Blit, MaskedBlitBlendsByTheMaskAndNeedsOne) {
  CSurface src, dst;
  ASSERT_TRUE(src.Create(3, 1));
  src.Clear(0xFFFF);
  ASSERT_TRUE(dst.Create(3, 1));
  dst.Clear(0);
  EXPECT_FALSE(MaskedBlit(dst, 0, 0, 3, 1, src, 0, 0));
  // One byte for each pixel: 0 keeps the destination, 255 takes the source, and 64 blends as
  // BlendColour does.
  src.m_Mask = new uint8_t[3]{0, 64, 255};
  ASSERT_TRUE(MaskedBlit(dst, 0, 0, 3, 1, src, 0, 0));
  EXPECT_EQ(dst.GetPixel(0, 0), 0);
  EXPECT_EQ(dst.GetPixel(1, 0), BlendColour(0, 0xFFFF, 64));
  EXPECT_EQ(dst.GetPixel(2, 0), 0xFFFF);
}
}  // namespace
