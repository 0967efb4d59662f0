/*
 * Checks how 16-bit colours are packed, split and blended in the 5-6-5 and 5-5-5 formats. The
 * active format is shared state that the colour functions read, so each test selects it through a
 * FormatGuard, whose destructor puts 5-6-5 back even when the test changed it again midway.
 */
#include "gfx/Colour.h"

#include <gtest/gtest.h>

namespace {
struct FormatGuard {
  explicit FormatGuard(uint32_t flags) { SetPixelFormatFlags(flags); }
  ~FormatGuard() { SetPixelFormatFlags(PIXEL_FORMAT_565); }
};

TEST(Colour, MakeColourPacksEachFormat) {
  struct Case {
    uint32_t flags;
    int r, g, b;
    uint16_t expected;
  } cases[] = {
      {PIXEL_FORMAT_565, 255, 255, 255, 0xFFFF},
      {PIXEL_FORMAT_555, 255, 255, 255, 0x7FFF},
      {PIXEL_FORMAT_565, 130, 180, 255, 0x85BF},
      {PIXEL_FORMAT_565 | PIXEL_FORMAT_555, 255, 255, 255, 0xFFFF},  // 5-6-5 is tested first
      {0x20, 255, 255, 255, 0},                                       // no known format
  };
  for (const Case& c : cases) {
    FormatGuard guard(c.flags);
    EXPECT_EQ(MakeColour(c.r, c.g, c.b), c.expected) << std::hex << c.flags;
  }
}

TEST(Colour, SplitColourDropsTheLowBits) {
  FormatGuard guard(PIXEL_FORMAT_565);
  int r, g, b;
  SplitColour(MakeColour(255, 255, 255), &r, &g, &b);
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 252);
  EXPECT_EQ(b, 248);
  SetPixelFormatFlags(PIXEL_FORMAT_555);
  SplitColour(MakeColour(130, 180, 255), &r, &g, &b);
  EXPECT_EQ(r, 128);
  // 180 keeps its top five bits, 22, and comes back as 22 * 8 = 176. With six bits it would have
  // stayed 180.
  EXPECT_EQ(g, 176);
  EXPECT_EQ(b, 248);
}

TEST(Colour, BlendColourEndsAndQuarter) {
  FormatGuard guard(PIXEL_FORMAT_565);
  const uint16_t pixels[] = {0x0000, 0xFFFF, 0x85BF, 0x1234, 0xF800, 0x07E0};
  for (uint16_t d : pixels) {
    for (uint16_t s : pixels) {
      EXPECT_EQ(BlendColour(d, s, 0), d);
      EXPECT_EQ(BlendColour(d, s, 255), s);
    }
  }
  // About three quarters of white remain: 31 drops to 23 and 63 to 47, which pack to 0xBDF7.
  EXPECT_EQ(BlendColour(0xFFFF, 0, 64), 0xBDF7);
  SetPixelFormatFlags(PIXEL_FORMAT_555);
  EXPECT_EQ(BlendColour(0x7FFF, 0, 255), 0);
  EXPECT_EQ(BlendColour(0, 0x7FFF, 255), 0x7FFF);
  EXPECT_EQ(BlendColour(0x7FFF, 0, 64), (23 << 10) | (23 << 5) | 23);
}
}  // namespace
