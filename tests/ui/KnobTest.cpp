#include "ui/Knob.h"

#include <gtest/gtest.h>

#include "RecordingOwner.h"
#include "gfx/Surface.h"
#include "ui/WidgetSkins.h"

namespace {

CKnob MakeKnob(CRecordingOwner& owner, float minimum, float maximum, uint16_t flags) {
  CKnob knob;
  knob.m_Minimum = minimum;
  knob.m_Maximum = maximum;
  knob.SetFlags(flags);
  knob.m_Owner = &owner;
  return knob;
}

// dx is the press point minus the current point: negative when the stylus moved right.
TEST(KnobTest, DragSweepsTheRangeOverOneHundredPixels) {
  const struct Case {
    float minimum, maximum, atPress;
    int dx, dy;
    float expected;
    int changed;
  } cases[] = {
      {0, 64, 0, -50, 0, 32, 1},      // half way right: half the range
      {0, 64, 0, -100, 0, 64, 1},     // the whole range
      {0, 64, 0, -150, 0, 64, 1},     // further clamps at the maximum
      {0, 64, 32, 50, 0, 0, 1},       // left decreases
      {0, 64, 32, 80, 0, 0, 1},       // and clamps at the minimum
      {0, 64, 32, 0, -40, 6.4f, 1},   // down decreases: dy is the press minus the current point
      {0, 64, 0, 0, 25, 16, 1},       // up increases
      {0, 64, 32, -20, -20, 32, 0},   // right and down at once cancel: no change
      {-1, 1, 0, -25, 0, 0.5f, 1},    // the span is the range, whatever its ends
      {128, 32768, 1000, -10, 0, 1000 + 3264, 1},
  };
  for (const Case& c : cases) {
    CRecordingOwner owner;
    CKnob knob = MakeKnob(owner, c.minimum, c.maximum, 0);
    knob.m_Value = c.atPress;
    EXPECT_EQ(knob.Drag(c.atPress, c.dx, c.dy), c.changed) << c.dx;
    EXPECT_FLOAT_EQ(knob.m_Value, c.expected) << c.dx;
    // The owner hears of every real change, with the new value.
    ASSERT_EQ(owner.m_Events.size(), static_cast<size_t>(c.changed)) << c.dx;
    if (c.changed) {
      EXPECT_FLOAT_EQ(owner.m_Events[0].value, c.expected);
    }
  }
}

TEST(KnobTest, SetValueClampsAndTellsTheOwner) {
  CRecordingOwner owner;
  CKnob knob = MakeKnob(owner, -11, 11, 0);
  knob.SetValue(30);
  EXPECT_EQ(knob.m_Value, 11);
  knob.SetValue(-30);
  EXPECT_EQ(knob.m_Value, -11);
  EXPECT_EQ(owner.m_Events.size(), 2u);
  CKnob orphan;  // without an owner nothing is told
  orphan.SetValue(0.25f);
  EXPECT_EQ(orphan.m_Value, 0.25f);
}

TEST(KnobTest, WholeNumberedKnobsReadTruncated) {
  CRecordingOwner owner;
  CKnob knob = MakeKnob(owner, -11, 11, PARAM_INTEGER);
  knob.SetValue(2.7f);
  EXPECT_EQ(knob.GetValue(), 2.0f);
  knob.SetValue(-2.7f);
  EXPECT_EQ(knob.GetValue(), -2.0f);
  EXPECT_EQ(knob.m_Value, -2.7f);  // the drag keeps the fraction
}

TEST(KnobTest, TellOnReleaseKnobsReportOnceWhenLetGo) {
  CRecordingOwner owner;
  CKnob knob = MakeKnob(owner, 0, 64, WIDGET_TELL_ON_RELEASE);
  knob.SetValue(10);
  knob.Drag(10, -10, 0);
  knob.Drag(10, -20, 0);
  EXPECT_TRUE(owner.m_Events.empty());
  knob.Release();
  ASSERT_EQ(owner.m_Events.size(), 1u);
  EXPECT_FLOAT_EQ(owner.m_Events[0].value, 10 + 64 * 0.2f);
  // A plain knob hears nothing more on release.
  CRecordingOwner plainOwner;
  CKnob plain = MakeKnob(plainOwner, 0, 64, 0);
  plain.Release();
  EXPECT_TRUE(plainOwner.m_Events.empty());
}

TEST(KnobTest, HitSquareAndFramesComeFromTheFilmStrip) {
  const CSurface& strip = GetWidgetSkin(WidgetSkin::Knob);
  ASSERT_EQ(strip.m_Width, 26);
  const int frames = strip.m_Height / strip.m_Width;
  ASSERT_EQ(frames, 63);
  CKnob knob;
  knob.SetPosition(32, 130);
  EXPECT_EQ(knob.m_Left, 19);
  EXPECT_EQ(knob.m_Top, 117);
  EXPECT_EQ(knob.m_Right, 45);
  EXPECT_EQ(knob.m_Bottom, 143);

  const struct Case {
    float minimum, maximum, value;
    int frame;
  } cases[] = {
      {0, 1, 0, 0},       {0, 1, 1, frames - 1},    {0, 62, 17, 17},  // one frame per step
      {-3, 3, 0, 31},     {0, 62, 100, frames - 1},                    // beyond the range: the last frame
      {0, 62, -5, 0},     {5, 5, 5, 0},                                 // an empty range shows frame 0
  };
  for (const Case& c : cases) {
    knob.m_Minimum = c.minimum;
    knob.m_Maximum = c.maximum;
    knob.m_Value = c.value;
    EXPECT_EQ(knob.FrameIndex(), c.frame) << c.value;
  }
}

}  // namespace
