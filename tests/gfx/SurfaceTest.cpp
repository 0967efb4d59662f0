/*
 * Draws rectangles, lines, frames and blends on small surfaces and checks which pixels changed.
 * Most tests start from a surface cleared to paper, draw in one ink colour and then collect the
 * inked coordinates, so a stray pixel shows up as well as a missing one. Bevels and blends are
 * checked by reading single pixels, as they write other colours.
 */
#include "gfx/Surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/Colour.h"

namespace {
constexpr uint16_t kInk = 0xABCD;
constexpr uint16_t kPaper = 0x0000;

// Coordinates of every pixel set to kInk, row by row.
std::vector<std::pair<int, int>> Inked(const CSurface& s) {
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y < s.m_Height; ++y)
    for (int x = 0; x < s.m_Width; ++x)
      if (s.GetPixel(x, y) == kInk) points.emplace_back(x, y);
  return points;
}

// Creates the surface afresh, so one object can serve several checks in a row, and returns it so
// that a drawing call can be chained. It uses EXPECT_TRUE because ASSERT_TRUE needs a function
// that returns void.
CSurface& Blank(CSurface& s, int w, int h) {
  EXPECT_TRUE(s.Create(w, h));
  s.Clear(kPaper);
  return s;
}

TEST(Surface, CreateRefusesZeroSizesAndStaysEmpty) {
  CSurface s;
  EXPECT_FALSE(s.Create(0, 10));
  EXPECT_FALSE(s.Create(10, 0));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.m_Width, 0);
  EXPECT_EQ(s.m_Alpha, 255);
  EXPECT_EQ(s.m_ColourKey, 0);
  s.Clear(kInk);  // harmless on an empty surface
}

TEST(Surface, CopyFromRecreatesAtTheSourceSize) {
  CSurface src, dst;
  Blank(src, 7, 3).SetPixel(6, 2, kInk);
  src.m_ColourKey = 5;
  Blank(dst, 2, 2);
  ASSERT_TRUE(dst.CopyFrom(src));
  EXPECT_EQ(dst.m_Width, 7);
  EXPECT_EQ(dst.m_Height, 3);
  EXPECT_EQ(dst.GetPixel(6, 2), kInk);
  EXPECT_EQ(dst.m_ColourKey, 0);  // key, alpha and mask stay the destination's
}

TEST(Surface, FillRectIsBoundedByTheScreenWidth) {
  CSurface screen;
  // The right and bottom edges are exclusive: rows 282 to 286 are filled, five rows of 240 pixels.
  Blank(screen, 240, 320).FillRect(0, 282, 240, 287, kInk);
  auto points = Inked(screen);
  ASSERT_EQ(points.size(), 240u * 5u);
  EXPECT_EQ(points.front(), std::make_pair(0, 282));
  EXPECT_EQ(points.back(), std::make_pair(239, 286));

  Blank(screen, 240, 320).FillRect(5, 5, 5, 9, kInk);
  EXPECT_TRUE(Inked(screen).empty());

  CSurface wide;  // a strip wider than the screen is still filled only to 240
  Blank(wide, 300, 2).FillRect(-5, 0, 400, 1, kInk);
  EXPECT_EQ(Inked(wide).size(), 240u);

  CSurface small;  // rows and columns past a small surface are never written
  // Only columns 8 and 9 of rows 2 and 3 lie on the surface, which makes four pixels.
  Blank(small, 10, 4).FillRect(8, 2, 240, 40, kInk);
  EXPECT_EQ(Inked(small).size(), 4u);
}

TEST(Surface, LinesClipToTheSurface) {
  // Lengths count from the unclipped start. The vertical line from -3 with length 8 covers rows -3
  // to 4, of which five are on the surface.
  struct Case {
    const char* what;
    bool horizontal;
    int x, y, len;
    size_t expected;
  } cases[] = {
      {"hline on the last row", true, 0, 9, 10, 10},
      {"hline below the surface", true, 0, 10, 10, 0},
      {"hline clipped both sides", true, -5, 3, 30, 10},
      {"vline at the width", false, 10, 0, 10, 0},
      {"vline clipped", false, 9, -3, 8, 5},
      {"vline of zero length", false, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    CSurface s;
    Blank(s, 10, 10);
    if (c.horizontal)
      s.HLine(c.x, c.y, c.len, kInk);
    else
      s.VLine(c.x, c.y, c.len, kInk);
    EXPECT_EQ(Inked(s).size(), c.expected) << c.what;
  }
}

TEST(Surface, DrawLineStepsFromTheUpperEnd) {
  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    int x0, y0, x1, y1;
    Points expected;
  } cases[] = {
      {10, 10, 10, 10, {}},
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
      // From (9, 0) down-left; the end point (5, 8) is not plotted.
      {5, 8, 9, 0, {{9, 0}, {8, 1}, {8, 2}, {7, 3}, {7, 4}, {6, 5}, {6, 6}, {5, 7}}},
  };
  for (const Case& c : cases) {
    CSurface s;
    Blank(s, 16, 16).DrawLine(c.x0, c.y0, c.x1, c.y1, kInk);
    Points got = Inked(s);
    Points want = c.expected;
    // Inked lists points by row and then by column, so sorting lets a case give its points in
    // drawing order.
    std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(got, want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST(Surface, FrameAndBevelCoverTheCornersInclusive) {
  CSurface s;
  Blank(s, 8, 8).FrameRect(1, 1, 5, 4, kInk);
  // Both corners belong to the frame: two rows of 5 pixels plus two more on each side, 10 + 4 =
  // 14.
  EXPECT_EQ(Inked(s).size(), 14u);
  EXPECT_EQ(s.GetPixel(5, 4), kInk);

  uint16_t c = MakeColour(200, 100, 40);
  // The dark edge has three quarters of each component, as 200 becomes 150.
  uint16_t dark = MakeColour(150, 75, 30);
  Blank(s, 8, 8).BevelRect(1, 1, 5, 4, c, false);
  EXPECT_EQ(s.GetPixel(1, 1), c);
  EXPECT_EQ(s.GetPixel(5, 2), dark);
  EXPECT_EQ(s.GetPixel(3, 4), dark);
  // The last argument swaps the edges: the top turns dark and the right side takes the full
  // colour.
  Blank(s, 8, 8).BevelRect(1, 1, 5, 4, c, true);
  EXPECT_EQ(s.GetPixel(3, 1), dark);
  EXPECT_EQ(s.GetPixel(5, 2), c);
}

TEST(Surface, BlendRectAndDarken) {
  CSurface s;
  Blank(s, 4, 1).Clear(0xFFFF);
  s.BlendRect(0, 0, 2, 1, 0, 64);
  EXPECT_EQ(s.GetPixel(0, 0), 0xBDF7);
  EXPECT_EQ(s.GetPixel(2, 0), 0xFFFF);
  // Column 3 was still white, so Darken gives the same result as blending black over it at alpha
  // 64.
  Darken(s);
  EXPECT_EQ(s.GetPixel(3, 0), 0xBDF7);
}
}  // namespace
