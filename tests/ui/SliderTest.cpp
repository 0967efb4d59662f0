#include "ui/Slider.h"

#include <gtest/gtest.h>

#include "RecordingOwner.h"
#include "gfx/Surface.h"
#include "ui/WidgetSkins.h"

namespace {

// Up and right increase in every style; dx and dy are press minus current point.
TEST(SliderTest, DragByStyle) {
  const struct Case {
    uint16_t flags;
    int length;
    int dx, dy;
    float expected;
  } cases[] = {
      {WIDGET_VSCROLL, 120, 0, 10, 60},   // travel length - 20 = 100 pixels for the range of 100
      {WIDGET_VSCROLL, 120, 30, -10, 40}, // down decreases, sideways is ignored
      {WIDGET_HSCROLL, 120, -10, 0, 60},
      {WIDGET_HSCROLL, 120, 10, 25, 40},
      {WIDGET_HSCALE, 200, -20, 0, 60},   // the whole length for the range
      {0, 200, 0, 20, 60},                // vertical scale
      {0, 200, 0, -400, 0},               // clamps
      {WIDGET_VSCROLL | WIDGET_HSCALE, 120, 0, 10, 60},  // the scroll-bar style wins
  };
  for (const Case& c : cases) {
    CRecordingOwner owner;
    CSlider slider;
    slider.SetFlags(c.flags);
    slider.SetRange(0, 100);
    slider.SetLength(c.length);
    slider.m_Owner = &owner;
    slider.m_Value = 50;
    EXPECT_EQ(slider.Drag(50, c.dx, c.dy), 1) << c.flags;
    EXPECT_FLOAT_EQ(slider.m_Value, c.expected) << c.flags << " " << c.dx << " " << c.dy;
    ASSERT_EQ(owner.m_Events.size(), 1u);
  }
}

TEST(SliderTest, SettersKeepTheValueInRangeAndAlwaysTellTheOwner) {
  CRecordingOwner owner;
  CSlider slider;
  EXPECT_EQ(slider.m_Value, 0.5f);
  EXPECT_EQ(slider.m_Length, 120.0f);
  slider.SetLength(0);
  EXPECT_EQ(slider.m_Length, 120.0f);  // 0 means the default length
  slider.SetRange(2, 10);                // the value moves in before the range changes
  EXPECT_EQ(slider.m_Value, 2.0f);
  slider.SetRange(-5, -3);
  EXPECT_EQ(slider.m_Value, -3.0f);
  EXPECT_TRUE(owner.m_Events.empty());
  slider.m_Owner = &owner;
  slider.SetValue(-3.0f);  // unchanged, still told: page building hands values back
  slider.SetValue(7.0f);
  ASSERT_EQ(owner.m_Events.size(), 2u);
  EXPECT_EQ(owner.m_Events[1].value, -3.0f);
  // A length that leaves the thumb no travel does not move it.
  slider.SetFlags(WIDGET_VSCROLL);
  slider.SetLength(20);
  EXPECT_EQ(slider.Drag(slider.m_Value, 0, 50), 0);
}

TEST(SliderTest, HitRectanglesByStyle) {
  const CSurface& vThumb = GetWidgetSkin(WidgetSkin::Slider);
  const CSurface& hThumb = GetWidgetSkin(WidgetSkin::Slider2);
  ASSERT_EQ(vThumb.m_Width, 15);
  ASSERT_EQ(hThumb.m_Height, 17);
  const struct Case {
    uint16_t flags;
    int left, top, right, bottom;
  } cases[] = {
      {WIDGET_VSCROLL, 229, 59, 239, 287},  // the track screen's bar at (234, 59), length 228
      {WIDGET_HSCROLL, 234, 54, 462, 64},
      {WIDGET_HSCALE, 234 - 4, 59 - 8, 234 + 228 + 4, 59 + 8},
      {0, 234 - 7, 59 - 11, 234 + 7, 59 + 228 + 11},
  };
  for (const Case& c : cases) {
    CSlider slider;
    slider.SetFlags(c.flags);
    slider.SetLength(228);
    slider.SetPosition(234, 59);
    EXPECT_EQ(slider.m_Left, c.left) << c.flags;
    EXPECT_EQ(slider.m_Top, c.top) << c.flags;
    EXPECT_EQ(slider.m_Right, c.right) << c.flags;
    EXPECT_EQ(slider.m_Bottom, c.bottom) << c.flags;
  }
}

}  // namespace
