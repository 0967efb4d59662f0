/*
 * Checks where a drop-down menu lands on a 240 by 320 screen, how wide it becomes and which row a
 * point hits. The tests pass Layout the screen size, the wanted corner and a menu string, then
 * read the result from the same menu object. A new Layout replaces the earlier result, so the
 * getters and RowAt speak for the latest call.
 */
#include "ui/DropDownMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "gfx/BitmapFont.h"
#include "ui/UiResources.h"

namespace {
// Numbers below ten get a leading zero because an item starts with a two-digit id: Rows(2) gives
// "01Item,02Item".
std::string Rows(int count, const char* label = "Item") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "," : "") + std::string(i < 10 ? "0" : "") + std::to_string(i) + label;
  return text;
}

class DropDownMenuTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { LoadUiFonts(); }
  CDropDownMenu m_Menu;
};
}  // namespace

TEST_F(DropDownMenuTest, PlacementKeepsTheWholeMenuOnTheScreen) {
  const int rowHeight = GetUiFont(UiFont::Button2).Height();
  ASSERT_EQ(rowHeight, 16);
  const std::string wide = "01" + std::string(60, 'W');
  struct Case {
    const char* name;
    int x, y;
    std::string menu;
    int menuX, menuY, rows;
  };
  // The lowest bottom allowed is 320 - 5 = 315. Ten rows of 16 take 160 pixels, so a menu opened
  // at 300 moves up to 155. With 24 rows it starts at 2 and shows 19: they end at 306, while a
  // twentieth would reach 322.
  const Case cases[] = {
      {"fits where opened", 20, 40, Rows(5), 20, 40, 5},
      {"near the bottom: moved up", 20, 300, Rows(10), 20, 155, 10},
      {"just fits above the margin", 20, 154, Rows(10), 20, 154, 10},
      {"left of the screen", -30, 40, Rows(3), 2, 40, 3},
      {"above the screen", 20, -50, Rows(3), 20, 2, 3},
      {"taller than the screen: from the top, cut", 20, 100, Rows(24), 20, 2, 19},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_Menu.Layout(240, 320, c.x, c.y, c.menu.c_str())) << c.name;
    EXPECT_EQ(m_Menu.X(), c.menuX) << c.name;
    EXPECT_EQ(m_Menu.Y(), c.menuY) << c.name;
    EXPECT_EQ(m_Menu.Rows(), c.rows) << c.name;
    EXPECT_EQ(m_Menu.Bottom(), m_Menu.Top() + c.rows * rowHeight) << c.name;
    // Both border lines on the screen, the margin right and below kept.
    EXPECT_GE(m_Menu.Left() - 2, 0) << c.name;
    EXPECT_GE(m_Menu.Top() - 2, 0) << c.name;
    EXPECT_LE(m_Menu.Right() + 1, 240 - 1) << c.name;
    EXPECT_LE(m_Menu.Bottom(), 320 - 5) << c.name;
  }

  // Near the right edge: moved left by its width; wider than the screen: cut.
  ASSERT_TRUE(m_Menu.Layout(240, 320, 230, 40, "01Cut,02Copy"));
  EXPECT_EQ(m_Menu.X(), 240 - m_Menu.Width() - 5);
  ASSERT_TRUE(m_Menu.Layout(240, 320, 100, 40, (wide + "," + wide).c_str()));
  EXPECT_EQ(m_Menu.X(), 2);
  EXPECT_EQ(m_Menu.Right(), 240 - 5 + 1);
}

TEST_F(DropDownMenuTest, WidthAndColumnsFollowMarksAndTabs) {
  const CBitmapFont& font = GetUiFont(UiFont::Button2);
  ASSERT_TRUE(m_Menu.Layout(240, 320, 20, 40, "01Cut,02Copy,00,03Paste"));
  auto widest = [&](std::initializer_list<const char*> labels) {
    int w = 0;
    for (const char* label : labels) w = std::max(w, font.TextWidth(label));
    return w;
  };
  EXPECT_EQ(m_Menu.Width(), widest({"Cut", "Copy", "Paste"}) + 10);
  ASSERT_TRUE(m_Menu.Layout(240, 320, 20, 40, "04#4/4,03*3/4"));
  // A # or * in front of a label raises the extra width from 10 to 20 pixels.
  EXPECT_EQ(m_Menu.Width(), widest({"#4/4", "*3/4"}) + 20);
  ASSERT_TRUE(m_Menu.Layout(240, 320, 15, 40, "01Follow Song \t:OFF,02Loop Mode \t:ON"));
  int labels = widest({"Follow Song \t:OFF", "Loop Mode \t:ON"});
  EXPECT_EQ(m_Menu.Width(), labels + 20);
  // The parts after the tab share one column, placed so that the widest ends 5 pixels before X +
  // Width.
  EXPECT_EQ(m_Menu.TabColumn(), 15 + labels + 20 - widest({":OFF", ":ON"}) - 5);

  // Rows of points: right and bottom edges excluded.
  ASSERT_TRUE(m_Menu.Layout(240, 320, 20, 40, "01Cut,02Copy,00,03Paste"));
  EXPECT_EQ(m_Menu.RowAt(20, 40), 1);
  EXPECT_EQ(m_Menu.RowAt(20, 56), 2);
  // The separator counts as a row, so Paste with id 3 is row 4. Four rows from y 40 end at 104,
  // which is outside.
  EXPECT_EQ(m_Menu.RowAt(m_Menu.Right() - 1, 103), 4);
  EXPECT_EQ(m_Menu.RowAt(m_Menu.Right(), 50), 0);
  EXPECT_EQ(m_Menu.RowAt(20, 104), 0);
  EXPECT_EQ(m_Menu.RowAt(19, 50), 0);
  // Neither item starts with two digits, so there is nothing to lay out.
  EXPECT_FALSE(m_Menu.Layout(240, 320, 20, 40, "x,y"));
}
