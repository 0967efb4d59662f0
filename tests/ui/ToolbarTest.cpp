#include "ui/Toolbar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "gfx/Surface.h"

namespace {
constexpr int kWidth = 30;
constexpr int kHeight = 20;  // half the image

// The transport strip of the track screen: loop toggle, then one radio group
// in which pause is a toggle as well.
class ToolbarTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Image.Create(8 * kWidth, 2 * kHeight));
    // Each button's released half shows its index, the pressed half 100 + index.
    for (int y = 0; y < 2 * kHeight; ++y)
      for (int x = 0; x < 8 * kWidth; ++x) m_Image.SetPixel(x, y, static_cast<uint16_t>(x / kWidth + (y >= kHeight ? 100 : 0)));
    m_Bar.Init(&m_Image, 0, 20, kWidth);
    m_Bar.AddButton(1, 0, TOOLBAR_TOGGLE);
    m_Bar.AddButton(2, 1, TOOLBAR_RADIO | TOOLBAR_GROUP);
    m_Bar.AddButton(3, 2, TOOLBAR_RADIO);
    m_Bar.AddButton(4, 3, TOOLBAR_RADIO);
    m_Bar.AddButton(5, 4, TOOLBAR_TOGGLE | TOOLBAR_RADIO);
    m_Bar.AddButton(6, 5, TOOLBAR_RADIO);
    m_Bar.AddButton(7, 6, TOOLBAR_RADIO | TOOLBAR_MOMENTARY);
    m_Bar.AddButton(8, 7, TOOLBAR_RADIO);
  }
  // The pressed buttons as their ids, "1 5".
  std::string Pressed() const {
    std::string ids;
    for (int i = 0; i < m_Bar.Count(); ++i)
      if (m_Bar.HasFlag(i, TOOLBAR_PRESSED)) ids += (ids.empty() ? "" : " ") + std::to_string(i + 1);
    return ids;
  }
  CSurface m_Image;
  CToolbar m_Bar;
};
}  // namespace

TEST_F(ToolbarTest, HitTestEdges) {
  struct Case {
    int x, y, hit;
  };
  const Case cases[] = {
      {0, 20, 1},  {29, 20, 1},  {30, 20, 2},  {239, 30, 8},
      {240, 30, 0},  // x0 + count x width is past the strip
      {0, 19, 0},  {0, 40, 1},   // the bottom edge y0 + height still counts
      {0, 41, 0},  {-1, 30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m_Bar.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(m_Bar.Pick(240, 30), 0);
  EXPECT_EQ(Pressed(), "");
}

TEST_F(ToolbarTest, ClicksFollowToggleRadioAndGroupRules) {
  struct Step {
    int id;               // button clicked
    const char* pressed;  // pressed afterwards
  };
  const Step steps[] = {
      {6, "6"},      // play
      {1, "1 6"},    // the loop toggle is in a group of its own
      {5, "1 5"},    // pause releases play
      {6, "1 6"},    // play releases pause, a toggle too
      {5, "1 5"},
      {5, "1"},      // a pressed toggle-and-radio button is released
      {7, "1"},      // momentary: nothing latches
      {1, ""},
      {3, "3"},
      {3, "3"},      // a plain radio stays pressed
  };
  for (const Step& step : steps) {
    EXPECT_EQ(m_Bar.Click(m_Bar.FindButton(step.id) + 1), step.id);
    EXPECT_EQ(Pressed(), step.pressed) << "after clicking " << step.id;
  }
  EXPECT_EQ(m_Bar.Pick(5 * kWidth + 3, 25), 6);
  EXPECT_EQ(Pressed(), "6");
  EXPECT_EQ(m_Bar.Click(9), 0) << "past the buttons";
  EXPECT_EQ(m_Bar.Click(0), 0);
  EXPECT_EQ(m_Bar.FindButton(42), -1);
  m_Bar.SetFlag(12, TOOLBAR_PRESSED);  // ignored
  m_Bar.ClearFlag(-1, TOOLBAR_PRESSED);
  EXPECT_FALSE(m_Bar.HasFlag(12, TOOLBAR_PRESSED));

  for (int id = 13; id < 20; ++id) m_Bar.AddButton(id, 0, 0);
  EXPECT_EQ(m_Bar.Count(), kToolbarMaxButtons);
  EXPECT_EQ(m_Bar.FindButton(16), 11);
  EXPECT_EQ(m_Bar.FindButton(17), -1) << "a thirteenth button is not added";
}

TEST_F(ToolbarTest, DrawShowsEachButtonsHalfByItsState) {
  CSurface screen;
  ASSERT_TRUE(screen.Create(240, 320));
  screen.Clear(0xFFFF);
  m_Bar.Click(m_Bar.FindButton(5) + 1);
  m_Bar.Draw(screen);
  EXPECT_EQ(screen.GetPixel(0, 20), 0);                 // loop, released
  EXPECT_EQ(screen.GetPixel(4 * kWidth + 29, 39), 104);  // pause, pressed
  EXPECT_EQ(screen.GetPixel(5 * kWidth, 20), 5);
  EXPECT_EQ(screen.GetPixel(0, 19), 0xFFFF);
  EXPECT_EQ(screen.GetPixel(0, 40), 0xFFFF);
}

// The mixing thread releases the play button while the user clicks the loop
// button: neither loses the other's change.
TEST_F(ToolbarTest, PressedBitsChangedByTwoThreadsAreNotLost) {
  const int loop = m_Bar.FindButton(1), play = m_Bar.FindButton(6);
  constexpr int kClicks = 20001;  // odd: the loop button ends pressed
  std::atomic<bool> done{false};
  std::thread mixer([&] {
    while (!done.load()) m_Bar.ClearFlag(play, TOOLBAR_PRESSED);
  });
  for (int i = 0; i < kClicks; ++i) {
    m_Bar.Click(loop + 1);
    m_Bar.SetFlag(play, TOOLBAR_PRESSED);
  }
  done = true;
  mixer.join();
  EXPECT_TRUE(m_Bar.HasFlag(loop, TOOLBAR_PRESSED));
  m_Bar.ClearFlag(play, TOOLBAR_PRESSED);
  EXPECT_FALSE(m_Bar.HasFlag(play, TOOLBAR_PRESSED));
}
