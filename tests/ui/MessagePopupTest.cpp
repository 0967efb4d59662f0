/*
 * Checks the geometry that a popup computes for a 240 by 320 screen, without a window or drawing.
 * Each case lays out a fresh popup from a title and a comma-separated menu string, then reads
 * button rectangles and frame edges back through small helpers as comparable, printable values.
 */
#include "ui/MessagePopup.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/UiResources.h"

namespace {
struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
Rect ButtonRect(const CMessagePopup& popup, int index) {
  const PushButton& b = popup.Buttons().Button(index);
  return {b.m_Left, b.m_Top, b.m_Right, b.m_Bottom};
}
Rect Frame(const CMessagePopup& popup) {
  return {popup.FrameLeft(), popup.FrameTop(), popup.FrameRight(), popup.FrameBottom()};
}
// The item number is i % 10, so the tenth item is "00Item" and the eleventh "01Item" again.
std::string Items(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? ",0" : "0") + std::to_string(i % 10) + "Item";
  return text;
}
}  // namespace

TEST(MessagePopup, LayoutCentresTheButtonsUnderTheTitle) {
  struct Case {
    const char* title;
    std::string menu;
    Rect first, last, frame;
  };
  // In the first case the buttons are 28 apart (145, 173); the frame leaves 10 pixels around them,
  // plus 20 above for the title: 145 - 30 = 115.
  const Case cases[] = {
      {"Exit Program?", "01Yes,02No", {25, 145, 215, 166}, {25, 173, 215, 194}, {15, 115, 225, 204}},
      {"", "01Yes,02No", {25, 135, 215, 156}, {25, 163, 215, 184}, {15, 125, 225, 194}},
      {"Choose", Items(8), {25, 61, 215, 82}, {25, 257, 215, 278}, {15, 31, 225, 288}},
      // Nine items and more: 19-pixel buttons 25 pixels apart.
      {"Choose", Items(9), {25, 60, 215, 79}, {25, 260, 215, 279}, {15, 30, 225, 289}},
      // Twelve with a title are taller than the screen: the frame is cut to it.
      {"Choose", Items(12), {25, 23, 215, 42}, {25, 298, 215, 317}, {15, 2, 225, 318}},
  };
  for (const Case& c : cases) {
    CMessagePopup popup;
    ASSERT_TRUE(popup.Layout(240, 320, c.title, c.menu.c_str())) << c.menu;
    int n = popup.Buttons().Count();
    EXPECT_EQ(n, popup.Items().Count());
    EXPECT_EQ(ButtonRect(popup, 0), c.first) << c.menu;
    EXPECT_EQ(ButtonRect(popup, n - 1), c.last) << c.menu;
    EXPECT_EQ(Frame(popup), c.frame) << c.menu;
    EXPECT_GE(popup.TitleY(), popup.FrameTop());
    // Ids follow position, not the number in the menu text, which repeats for twelve items.
    for (int i = 0; i < n; ++i) EXPECT_EQ(popup.Buttons().Button(i).m_Id, i + 1) << "buttons are numbered";
  }
  CMessagePopup popup;
  EXPECT_FALSE(popup.Layout(240, 320, "Empty", ",,x,"));
  EXPECT_EQ(popup.Buttons().Count(), 0);
}
