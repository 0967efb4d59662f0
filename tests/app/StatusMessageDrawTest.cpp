/*
 * Draws status messages into a surface in memory and checks them by their pixels. Draw parses a
 * text and draws it from row 150, and Count tallies one colour in a band of rows, so box, glyphs
 * and background are told apart by colour alone.
 */
#include "app/StatusMessageDraw.h"

#include <gtest/gtest.h>

#include "app/StatusLayout.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
class StatusDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Screen.Create(240, 320));
    m_Screen.Clear(kPaper);
    ASSERT_TRUE(m_Button.LoadInfoFont("BUTTONFONT"));
  }
  void Draw(const char* text, uint16_t colour) {
    StatusLayout layout;
    ParseStatusLayout(text, &layout);
    DrawStatusLayoutInto(m_Screen, layout, -1, 150, colour);
  }
  // Row y1 itself is left out, so the bands 150 to 166 and 166 to 177 share no row.
  int Count(int y0, int y1, uint16_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 240; ++x) n += m_Screen.GetPixel(x, y) == colour;
    return n;
  }
  // Differs from the black, white and red the tests look for, so an untouched pixel can be
  // recognised.
  static constexpr uint16_t kPaper = 0x4208;
  CSurface m_Screen;
  CBitmapFont m_Button;
};

TEST_F(StatusDrawTest, TheFirstStyleSitsOnABlackBoxWithAWhiteOutline) {
  Draw("Song Saved", 0);
  int half = m_Button.TextWidth("Song Saved") / 2;
  const uint16_t white = MakeColour(255, 255, 255), black = MakeColour(0, 0, 0);
  EXPECT_EQ(m_Screen.GetPixel(120, 145), white);              // top edge, 5 above the text
  EXPECT_EQ(m_Screen.GetPixel(120, 150 + 16 + 5), white);     // bottom edge
  EXPECT_EQ(m_Screen.GetPixel(120 - half - 10, 155), white);  // left edge, 10 beside the text
  EXPECT_EQ(m_Screen.GetPixel(120 - half - 5, 155), black);
  EXPECT_EQ(m_Screen.GetPixel(120 - half - 11, 155), kPaper);
  EXPECT_EQ(m_Screen.GetPixel(120, 144), kPaper);
  EXPECT_GT(Count(150, 166, white), 40);  // the glyphs in their own colour
}

TEST_F(StatusDrawTest, LinesTakeTheirStylesAndMoveDownByTheirFontsHeight) {
  const uint16_t colour = MakeColour(255, 0, 0), white = MakeColour(255, 255, 255);
  Draw("#2first|#4second", colour);
  EXPECT_GT(Count(150, 166, colour), 20);  // INFOFONT in the message colour
  EXPECT_EQ(Count(150, 166, white), 0);
  EXPECT_GT(Count(166, 177, white), 20);  // SMALL2 right below, in its own colour
  EXPECT_EQ(Count(140, 150, white) + Count(177, 320, white), 0);  // no box, nothing else

  // Drawing adds to what is already there; without this the red pixels of the previous text could
  // be counted again.
  m_Screen.Clear(kPaper);
  Draw("#2first|second", colour);
  EXPECT_GT(Count(166, 182, colour), 20);  // the style carries over

  m_Screen.Clear(kPaper);
  Draw("#9hidden", colour);
  EXPECT_EQ(Count(0, 320, kPaper), 240 * 320);
}

TEST_F(StatusDrawTest, BoxesOfConsecutiveLinesNeverCoverTheLineAbove) {
  // If the second line starts at row 166, the top of its box, 5 higher, falls on row 161, inside
  // the first line's rows 150 to 165.
  Draw("Ag|x", 0);
  CSurface both;
  ASSERT_TRUE(both.CopyFrom(m_Screen));
  m_Screen.Clear(kPaper);
  // Drawn alone, the first line shows where its white pixels belong; the two-line picture must
  // have kept them.
  Draw("Ag", 0);
  const uint16_t white = MakeColour(255, 255, 255);
  for (int y = 150; y < 166; ++y)
    for (int x = 100; x < 140; ++x)
      if (m_Screen.GetPixel(x, y) == white) {
        EXPECT_EQ(both.GetPixel(x, y), white) << x << "," << y;
      }
}
}  // namespace
