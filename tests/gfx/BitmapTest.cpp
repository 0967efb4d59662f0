/*
 * Decodes bitmaps into 16-bit surfaces and checks size, pixels and refusals. DibBuilder assembles
 * a header, palette and padded rows. The tests hand those bytes to DecodeBitmap as they are,
 * behind a file header, or damaged. Bitmaps from the program's resources are checked for size and
 * depth. The mask tests decode first, because BuildMaskFromLowerHalf works on the finished surface
 * and halves its height. Literal pixels such as 0x85BF hold for the 5-6-5 format.
 */
#include "gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/Resources.h"

namespace {
// A bitmap resource made in memory: information header, palette, rows.
struct DibBuilder {
  int width, height, bpp;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::vector<uint8_t>> storedRows;  // in stored order (bottom row first)
  // Zero stands for the full palette of the depth, which is how the 4-bit test passes 16 entries
  // without setting it.
  uint32_t coloursUsed = 0;
  uint32_t compression = 0;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b(40, 0);
    // memcpy stores the host's byte order, so the header comes out right on a little-endian
    // machine.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bpp);
    put32(16, compression);
    put32(32, coloursUsed);
    // Palette entries are stored as blue, green, red and a zero byte, so the low byte of
    // 0x00RRGGBB goes first.
    for (uint32_t c : palette) {
      b.push_back(c & 0xFF);
      b.push_back((c >> 8) & 0xFF);
      b.push_back((c >> 16) & 0xFF);
      b.push_back(0);
    }
    // Rows are padded to whole 32-bit words. Three pixels of 4 bits take 12 bits, and (12 + 31) /
    // 32 * 4 gives 4 bytes.
    size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    // Each row is copied, because padding it in place would change storedRows, which this const
    // method may not do.
    for (auto row : storedRows) {
      row.resize(stride, 0);
      b.insert(b.end(), row.begin(), row.end());
    }
    return b;
  }
};

// Builds an even ramp from black to white. With n = 16 the step is 17, so entry 4 is 68 and
// becomes 0x444444. n must be at least 2, since n - 1 is the divisor.
std::vector<uint32_t> Greys(int n) {
  std::vector<uint32_t> p;
  for (int i = 0; i < n; ++i) p.push_back(0x010101u * static_cast<uint32_t>(i * 255 / (n - 1)));
  return p;
}
// Gives entry i of Greys(n) as a surface pixel, for comparison with what the decoder wrote.
uint16_t Grey(int i, int n) { int v = i * 255 / (n - 1); return MakeColour(v, v, v); }

TEST(Bitmap, FourBitRowsReadNibblesHighFirstAndBottomRowFirst) {
  // Three 4-bit pixels fill one and a half bytes: 0x12 0x30 holds the indexes 1, 2 and 3, and the
  // last nibble is padding.
  DibBuilder dib{3, 2, 4, Greys(16), {{0x12, 0x30}, {0x45, 0x60}}};
  auto bytes = dib.Bytes();
  CSurface s;
  ASSERT_TRUE(DecodeBitmap(s, bytes.data(), bytes.size()));
  ASSERT_EQ(s.m_Width, 3);
  ASSERT_EQ(s.m_Height, 2);
  // The top surface row is the last stored row.
  EXPECT_EQ(s.GetPixel(0, 0), Grey(4, 16));
  EXPECT_EQ(s.GetPixel(1, 0), Grey(5, 16));
  EXPECT_EQ(s.GetPixel(2, 0), Grey(6, 16));
  EXPECT_EQ(s.GetPixel(0, 1), Grey(1, 16));
  EXPECT_EQ(s.GetPixel(1, 1), Grey(2, 16));
  EXPECT_EQ(s.GetPixel(2, 1), Grey(3, 16));
}

TEST(Bitmap, DepthsAndPalettes) {
  CSurface s;
  // 8 bits with a 4-entry palette (colours used): indexes past it draw black.
  DibBuilder eight{2, 1, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {{3, 200}}, 4};
  auto bytes = eight.Bytes();
  ASSERT_TRUE(DecodeBitmap(s, bytes.data(), bytes.size()));
  EXPECT_EQ(s.GetPixel(0, 0), 0xFFFF);
  EXPECT_EQ(s.GetPixel(1, 0), 0);
  // 24 bits: blue, green, red.
  DibBuilder rgb{2, 1, 24, {}, {{0x10, 0x80, 0xFF, 0xFF, 0xB4, 0x82}}};
  bytes = rgb.Bytes();
  ASSERT_TRUE(DecodeBitmap(s, bytes.data(), bytes.size()));
  EXPECT_EQ(s.GetPixel(0, 0), MakeColour(0xFF, 0x80, 0x10));
  // The bytes 0xFF, 0xB4, 0x82 are blue 255, green 180 and red 130. In 5-6-5 they become 31, 45
  // and 16, which pack to 0x85BF.
  EXPECT_EQ(s.GetPixel(1, 0), 0x85BF);
  // 32 bits: blue, green, red, unused.
  DibBuilder rgbx{1, 2, 32, {}, {{1, 2, 3, 9}, {0xFF, 0xB4, 0x82, 9}}};
  bytes = rgbx.Bytes();
  ASSERT_TRUE(DecodeBitmap(s, bytes.data(), bytes.size()));
  EXPECT_EQ(s.GetPixel(0, 0), 0x85BF);
  EXPECT_EQ(s.GetPixel(0, 1), MakeColour(3, 2, 1));
}

TEST(Bitmap, AStoredFileHeaderIsSkipped) {
  DibBuilder dib{1, 1, 24, {}, {{0, 0, 0xFF}}};
  auto info = dib.Bytes();
  // A 14-byte file header starting with "BM". The 54 is the offset of the pixels, 14 + 40, and the
  // file size field is left at zero without failing the load.
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
  file.insert(file.end(), info.begin(), info.end());
  CSurface s;
  ASSERT_TRUE(DecodeBitmap(s, file.data(), file.size()));
  EXPECT_EQ(s.GetPixel(0, 0), MakeColour(255, 0, 0));
}

TEST(Bitmap, CorruptBitmapsFailAndLeaveTheSurfaceEmpty) {
  DibBuilder good{4, 4, 8, Greys(256), {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}};
  const std::vector<uint8_t> base = good.Bytes();
  // The base is 40 bytes of header, 1024 of palette and 16 of pixels. Each case changes one thing
  // in it. The height 0xFFFFFFFC is -4, the form used for bitmaps stored top row first, which is
  // refused.
  struct Case {
    const char* what;
    size_t at;  // byte to overwrite (or size to cut to when cut is set)
    uint32_t value;
    bool cut;
  } cases[] = {
      {"truncated rows", base.size() - 1, 0, true},
      {"truncated palette", 40 + 100, 0, true},
      {"header only", 39, 0, true},
      {"zero width", 4, 0, false},
      {"negative height", 8, 0xFFFFFFFC, false},
      {"huge width", 4, 0x7FFFFFFF, false},
      {"one bit per pixel", 14, 1, false},
      {"sixteen bits per pixel", 14, 16, false},
      {"compressed", 16, 1, false},
      {"header size below 40", 0, 12, false},
      {"palette larger than 256", 32, 300, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base;
    // The bit count at offset 14 is two bytes wide. A four-byte write there would run into the
    // compression field at 16.
    if (c.cut)
      bytes.resize(c.at);
    else
      std::memcpy(&bytes[c.at], &c.value, c.at == 14 ? 2 : 4);
    CSurface s;
    // The surface starts with pixels of its own, so finding it empty afterwards shows that the
    // failed decode released them.
    ASSERT_TRUE(s.Create(2, 2));
    EXPECT_FALSE(DecodeBitmap(s, bytes.data(), bytes.size())) << c.what;
    EXPECT_TRUE(s.IsEmpty()) << c.what;
  }
  CSurface s;
  EXPECT_FALSE(DecodeBitmap(s, nullptr, 0));
  EXPECT_FALSE(LoadBitmapResource(s, "NO SUCH BITMAP"));
  EXPECT_FALSE(LoadBitmapResource(s, nullptr));
}

TEST(Bitmap, MaskFromTheLowerHalf) {
  // Upper row the picture, lower row black, grey and white.
  DibBuilder dib{3, 2, 24, {}, {{0, 0, 0, 0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF}, {9, 9, 9, 9, 9, 9, 9, 9, 9}}};
  auto bytes = dib.Bytes();
  CSurface s;
  ASSERT_TRUE(DecodeBitmap(s, bytes.data(), bytes.size()));
  // The first stored row is the bottom one, so black, grey and white land in the lower half and
  // become the mask for the single row that is left.
  ASSERT_TRUE(BuildMaskFromLowerHalf(s));
  EXPECT_EQ(s.m_Height, 1);
  ASSERT_NE(s.m_Mask, nullptr);
  EXPECT_EQ(s.m_Mask[0], 0);
  EXPECT_EQ(s.m_Mask[1], 128);  // (128, 128, 128) survives the 5-6-5 split
  // White gives 250 and not 255, because a 5-6-5 pixel splits back into 248, 252 and 248.
  EXPECT_EQ(s.m_Mask[2], 250);
  CSurface thin;
  ASSERT_TRUE(thin.Create(4, 1));
  // A surface one row high has no lower half to take a mask from.
  EXPECT_FALSE(BuildMaskFromLowerHalf(thin));
}

// Every bitmap the program carries, at its size and depth.
TEST(Bitmap, TheProgramsBitmapsLoadAtTheirSizes) {
  struct Case {
    const char* name;
    int width, height, bpp;
  } cases[] = {
      {"TRACKSCR", 240, 320, 8},     {"SCORESCR", 240, 320, 8},    {"PIANOROLL2", 240, 84, 8},
      {"CONTROLLER", 240, 69, 8},    {"MASTERMIXER", 240, 272, 8}, {"CHANNELMIXER", 240, 282, 8},
      {"VOICE", 240, 282, 8},        {"EFFECT", 240, 94, 8},       {"SEPERATOR", 240, 32, 8},
      {"KNOBC", 26, 3276, 8},        {"VKNOB", 9, 19, 4},          {"HKNOB", 19, 9, 4},
      {"BUTTONFONT", 598, 16, 4},    {"DISPLAYFONT", 965, 27, 4},  {"INFOFONT", 589, 16, 8},
      {"SMALL2", 387, 11, 8},        {"MENUFONT", 1900, 19, 8},    {"TOOLBARIMAGE", 240, 46, 8},
      {"TOOLBAR2", 240, 32, 8},      {"TOOLBAR3", 240, 32, 8},     {"TOOLBAR4", 240, 32, 8},
      {"TOOLBAR5", 240, 32, 8},      {"TOOLS", 45, 15, 8},         {"CHECKBOX", 26, 24, 8},
      {"FLAGS", 21, 9, 4},           {"SMALLVU", 16, 1, 24},       {"SMALLBUTTONS", 180, 30, 8},
      {"LIGHTS", 96, 24, 24},        {"SLIDER", 15, 23, 8},        {"SLIDER2", 9, 17, 8},
  };
  for (const Case& c : cases) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(FindResource("BITMAP", c.name, &data, &size)) << c.name;
    const uint8_t* info = data + 14;  // stored as .bmp files
    // The depth is read from the stored header because a decoded surface holds 16-bit pixels
    // whatever the source depth was.
    EXPECT_EQ(info[14], c.bpp) << c.name;
    CSurface s;
    ASSERT_TRUE(LoadBitmapResource(s, c.name)) << c.name;
    EXPECT_EQ(s.m_Width, c.width) << c.name;
    EXPECT_EQ(s.m_Height, c.height) << c.name;
  }
}

TEST(Bitmap, TheSeparatorRuleHasAFullRangeMask) {
  CSurface rule;
  ASSERT_TRUE(LoadBitmapResource(rule, "SEPERATOR"));
  ASSERT_TRUE(BuildMaskFromLowerHalf(rule));
  EXPECT_EQ(rule.m_Width, 240);
  EXPECT_EQ(rule.m_Height, 16);
  // The two start at opposite ends so that the first mask byte replaces them. A highest value of
  // 250 is what pure white yields, so 0 to 250 is the full range.
  int lowest = 255, highest = 0;
  for (int i = 0; i < 240 * 16; ++i) {
    lowest = std::min<int>(lowest, rule.m_Mask[i]);
    highest = std::max<int>(highest, rule.m_Mask[i]);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 250);
}
}  // namespace
