#include "ui/Button.h"

#include <gtest/gtest.h>

#include "RecordingOwner.h"
#include "gfx/Surface.h"
#include "ui/UiResources.h"

namespace {

// Press, the owner's answer, release: what the owner saw and what is left.
TEST(ButtonTest, PressAndReleaseByKind) {
  const struct Case {
    const char* name;
    uint16_t flags;
    float before;
    bool accept;
    float seen;   // value during the owner's HandleEvent
    float after;  // value once released
  } cases[] = {
      {"momentary", 0, 0, true, 1, 0},
      {"momentary refused", 0, 0, false, 1, 0},
      {"toggle on", WIDGET_TOGGLE, 0, true, 1, 1},
      {"toggle off", WIDGET_TOGGLE, 1, true, 0, 0},
      {"toggle refused", WIDGET_TOGGLE, 0, false, 1, 0},
      {"radio", WIDGET_RADIO, 0, true, 1, 1},
      {"radio refused", WIDGET_RADIO, 0, false, 1, 0},
      {"radio pressed again", WIDGET_RADIO, 1, true, 1, 1},
      {"solo: toggle and radio", WIDGET_TOGGLE | WIDGET_RADIO, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    CRecordingOwner owner;
    owner.m_Accept = c.accept;
    CButton button;
    button.SetFlags(c.flags);
    button.m_Owner = &owner;
    button.m_Value = c.before;
    button.Press(1);
    EXPECT_TRUE(owner.m_Events.empty()) << c.name;  // owners hear of buttons on release
    button.Release();
    ASSERT_EQ(owner.m_Events.size(), 1u) << c.name;
    EXPECT_EQ(owner.m_Events[0].value, c.seen) << c.name;
    EXPECT_EQ(button.m_Value, c.after) << c.name;
  }
}

TEST(ButtonTest, SetValueClampsAndNeverTellsTheOwner) {
  CRecordingOwner owner;
  CButton button;
  button.m_Owner = &owner;
  EXPECT_EQ(button.m_Value, 0.0f);
  EXPECT_TRUE(button.SetValue(3));
  EXPECT_EQ(button.m_Value, 1.0f);
  EXPECT_FALSE(button.SetValue(1));
  EXPECT_TRUE(owner.m_Events.empty());
}

TEST(ButtonTest, SheetsAndHitRectangles) {
  CButton lights;  // "LIGHTS": 96 x 24 in 3 columns
  lights.SetSheet(nullptr, 3, 2);
  lights.SetPosition(77, 90);
  EXPECT_EQ(lights.FrameWidth(), 32);
  EXPECT_EQ(lights.m_Style, 2);
  EXPECT_EQ(lights.m_Left, 61);
  EXPECT_EQ(lights.m_Top, 84);
  EXPECT_EQ(lights.m_Right, 93);
  EXPECT_EQ(lights.m_Bottom, 96);

  // The small sheet (180 x 30, 12 columns) gives the tap area of the frame
  // it draws, so small buttons 20 pixels apart do not overlap.
  CButton small;
  small.SetSheet(nullptr, 3, 6);
  small.SetPosition(160, 56);
  small.SetFlags(WIDGET_SMALL_SHEET | WIDGET_RADIO);
  EXPECT_EQ(small.FrameWidth(), 15);
  EXPECT_EQ(small.m_Style, 6);
  EXPECT_EQ(small.m_Left, 153);
  EXPECT_EQ(small.m_Top, 49);
  EXPECT_EQ(small.m_Right, 167);
  EXPECT_EQ(small.m_Bottom, 63);

  // A style past the sheet's columns falls back to column 0.
  CButton beyond;
  beyond.SetSheet(nullptr, 3, 4);
  beyond.SetFlags(0);
  EXPECT_EQ(beyond.m_Style, 0);

  // A caller's sheet: the track screen's mute buttons.
  CButton mute;
  mute.SetPosition(30, 69);
  mute.SetSheet(&GetUiBitmap("CHECKBOX"), 2, 1);
  EXPECT_EQ(mute.FrameWidth(), 13);
  EXPECT_EQ(mute.m_Left, 24);
  EXPECT_EQ(mute.m_Top, 63);
  EXPECT_EQ(mute.m_Right, 36);
  EXPECT_EQ(mute.m_Bottom, 75);

  // An empty sheet gives frame width 0 and no division by zero.
  CSurface none;
  CButton bare;
  bare.SetSheet(&none, 0, 1);
  EXPECT_EQ(bare.FrameWidth(), 0);
  CSurface target;
  ASSERT_TRUE(target.Create(40, 40));
  bare.Draw(&target);
}

}  // namespace
