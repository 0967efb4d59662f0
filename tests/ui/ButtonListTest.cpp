/*
 * Tests a button list by asking which button lies under a point, and by drawing one button on a
 * plain surface and reading pixels back. A hit is the button's one-based position in the order of
 * adding, not its id, and 0 means a miss. Invisible buttons can still be hit.
 */
#include "ui/ButtonList.h"

#include <gtest/gtest.h>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"

TEST(ButtonList, HitTestTakesTheFirstButtonAndExcludesRightAndBottom) {
  CButtonList list;
  ASSERT_TRUE(list.AddButton(7, "A", 10, 10, 20, 10, 0));
  ASSERT_TRUE(list.AddButton(8, "B", 20, 10, 20, 10, BUTTON_INVISIBLE));  // overlaps the first
  struct Case {
    int x, y, hit;
  };
  // A covers x 10 to 29 and B x 20 to 39, both on rows 10 to 19. So (29, 19) lies in both and
  // gives 1, while (30, 10) is past A's excluded right edge and gives 2.
  const Case cases[] = {{10, 10, 1}, {29, 19, 1}, {30, 10, 2}, {39, 19, 2}, {40, 10, 0}, {15, 20, 0}, {9, 15, 0}};
  for (const Case& c : cases) EXPECT_EQ(list.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // Starts at 2 because A and B already take two places.
  for (int i = 2; i < kMaxPushButtons; ++i) EXPECT_TRUE(list.AddButton(i, "", 0, 100, 5, 5, 0));
  EXPECT_FALSE(list.AddButton(99, "", 0, 0, 5, 5, 0)) << "twelve at most";
  list.Clear();
  EXPECT_EQ(list.HitTest(15, 15), 0);
}

TEST(ButtonList, FlagsChooseFaceBevelAndLabel) {
  LoadUiFonts();
  const uint16_t behind = MakeColour(10, 200, 10);
  struct Case {
    uint8_t flags;
    bool face, bevel;
  };
  const Case cases[] = {
      {0, true, true}, {BUTTON_FLAT, true, false}, {BUTTON_NO_FACE, false, false},
      {BUTTON_NO_FACE_2, false, false}, {BUTTON_INVISIBLE, false, false},
  };
  for (const Case& c : cases) {
    CSurface screen;
    ASSERT_TRUE(screen.Create(240, 320));
    screen.Clear(behind);
    CButtonList list;
    list.AddButton(1, "Yes", 25, 145, 190, 21, c.flags);
    list.DrawAll(screen);
    const int l = 25, t = 145, r = 215, b = 166;
    SCOPED_TRACE(static_cast<int>(c.flags));
    EXPECT_EQ(screen.GetPixel(l + 10, t + 4) == MakeColour(192, 192, 192), c.face);
    EXPECT_EQ(screen.GetPixel(l, t) == MakeColour(0, 0, 0), c.face) << "border";
    EXPECT_EQ(screen.GetPixel(l + 5, b - 1) == MakeColour(64, 64, 64), c.bevel);
    EXPECT_EQ(screen.GetPixel(r - 2, t + 5) == MakeColour(128, 128, 128), c.bevel);
    EXPECT_EQ(screen.GetPixel(l + 1, t + 5) == MakeColour(255, 255, 255), c.bevel);
    // The label, black, somewhere in the middle row band.
    bool label = false;
    for (int y = t; y < b; ++y)
      for (int x = l + 60; x < r - 60; ++x) label = label || screen.GetPixel(x, y) == MakeColour(0, 0, 0);
    // Losing the face does not lose the label: only the invisible button draws no text.
    EXPECT_EQ(label, c.flags != BUTTON_INVISIBLE);
  }
}
