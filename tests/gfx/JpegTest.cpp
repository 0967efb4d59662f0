/*
 * Checks that JPEG data from resources and fixture files becomes a surface of the expected size
 * and colour, that damaged data is refused, and that a 24-bit CDib converts to 16-bit pixels. The
 * fixture tests first make sure their file was read, so an absent fixture is reported as such and
 * not as a decoding failure.
 */
#include "gfx/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/Colour.h"
#include "gfx/Dib.h"
#include "gfx/Surface.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace {
// Bytes of a fixture made by tests/fixtures/make-gfx-fixtures.sh.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen((std::string(QUAVRION_FIXTURES) + "/gfx/" + name).c_str(), "rb");
  if (!file) return bytes;
  // An int can hold EOF apart from the byte 0xFF, which is common in JPEG data.
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

TEST(Jpeg, ThePicturesLoadAtScreenSize) {
  for (const char* name : {"SPLASH", "CPU"}) {
    CSurface s;
    ASSERT_TRUE(LoadJpegResource(s, name)) << name;
    EXPECT_EQ(s.m_Width, 240);
    EXPECT_EQ(s.m_Height, 320);
  }
  CSurface s;
  EXPECT_FALSE(LoadJpegResource(s, "NO SUCH PICTURE"));
}

TEST(Jpeg, ColoursSurviveAndBigPicturesAreDeliveredWithinBounds) {
  // The two big pictures arrive at half size in both directions, which keeps their proportions,
  // while the 16 x 8 one is unchanged.
  struct Case {
    int w, h;
    int expectW, expectH;
  } cases[] = {{16, 8, 16, 8}, {960, 640, 480, 320}, {400, 1280, 200, 640}};
  for (const Case& c : cases) {
    std::vector<uint8_t> jpeg = Fixture("red_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
    ASSERT_FALSE(jpeg.empty()) << c.w;
    CSurface s;
    ASSERT_TRUE(LoadJpegFromMemory(s, jpeg.data(), jpeg.size())) << c.w;
    EXPECT_EQ(s.m_Width, c.expectW);
    EXPECT_EQ(s.m_Height, c.expectH);
    int r, g, b;
    SplitColour(s.GetPixel(s.m_Width / 2, s.m_Height / 2), &r, &g, &b);
    // The limits leave room for JPEG loss and for the 5-6-5 split, where red can be 248 at most.
    EXPECT_GE(r, 240);
    EXPECT_LE(g, 16);
    EXPECT_LE(b, 16);
  }
}

TEST(Jpeg, DamagedDataFails) {
  std::vector<uint8_t> jpeg = Fixture("red_960x640.jpg");
  ASSERT_FALSE(jpeg.empty());
  CSurface s;
  EXPECT_FALSE(LoadJpegFromMemory(s, jpeg.data(), 100));
  std::vector<uint8_t> noise(500, 0x5A);
  EXPECT_FALSE(LoadJpegFromMemory(s, noise.data(), noise.size()));
  EXPECT_FALSE(LoadJpegFromMemory(s, nullptr, 0));
}

TEST(Jpeg, DibRefusesEmptySizesAndConvertsTopRowFirst) {
  CDib dib;
  EXPECT_FALSE(dib.Create(0, 5));
  ASSERT_TRUE(dib.Create(2, 2));
  EXPECT_EQ(dib.m_Stride, 8);  // rows padded to 4 bytes
  // Row 0 is the top row here, unlike the bottom-first rows of a stored bitmap.
  uint8_t* top = dib.Row(0);
  top[0] = 0xFF, top[1] = 0xB4, top[2] = 0x82;  // blue, green, red
  uint8_t* bottom = dib.Row(1);
  // Only six of the row's eight bytes are pixels; the other two are padding.
  for (int i = 0; i < 6; ++i) bottom[i] = 0;
  top[3] = top[4] = top[5] = 0xFF;
  CSurface s, empty;
  EXPECT_FALSE(dib.ToSurface(empty, 0, 0));
  ASSERT_TRUE(s.Create(2, 2));
  ASSERT_TRUE(dib.ToSurface(s, 0, 0));
  EXPECT_EQ(s.GetPixel(0, 0), 0x85BF);
  EXPECT_EQ(s.GetPixel(1, 0), 0xFFFF);
  EXPECT_EQ(s.GetPixel(0, 1), 0);
}
}  // namespace
