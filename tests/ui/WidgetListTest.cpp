#include "ui/WidgetList.h"

#include <gtest/gtest.h>

#include "RecordingOwner.h"
#include "ui/Button.h"
#include "ui/Knob.h"
#include "ui/Label.h"
#include "ui/Slider.h"

namespace {

CButton MakeButton(int id, uint16_t flags, float value, int x, CRecordingOwner* owner) {
  CButton button;
  button.m_Id = id;
  button.m_Owner = owner;
  button.SetPosition(x, 20);
  button.SetFlags(flags);
  button.m_Value = value;
  return button;
}

TEST(WidgetListTest, HitTestTakesTheTopmostVisibleWidget) {
  CKnob below, above, hidden;
  below.SetPosition(50, 50);
  above.SetPosition(60, 50);  // drawn later, overlaps the right half of the one below
  hidden.SetPosition(70, 50);
  hidden.SetFlags(WIDGET_HIDDEN);
  CLabel label;
  label.SetPosition(40, 50);  // never hit
  CWidgetList list;
  list.Add(&label);
  list.Add(&below);
  list.Add(&above);
  list.Add(&hidden);
  const struct Case {
    int x, y, hit;
  } cases[] = {
      {40, 50, 2},  // only the lower knob is there (the label has no area)
      {55, 50, 3},  // both knobs: the one drawn on top
      {80, 50, 0},  // only the hidden knob: nothing
      {40, 37, 2},  // top edge is inside
      {40, 63, 0},  // bottom edge is outside
  };
  for (const Case& c : cases) EXPECT_EQ(list.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(list.CountKind(PARAM_KIND_KNOB), 3);
  EXPECT_EQ(list.CountKind(PARAM_KIND_LABEL), 1);
}

TEST(WidgetListTest, ThePressedWidgetKeepsEveryMoveAndTheRelease) {
  CRecordingOwner owner;
  CKnob knob, other;
  knob.m_Owner = &owner;
  knob.m_Id = 7;
  knob.m_Minimum = 0;
  knob.m_Maximum = 64;
  knob.m_Value = 10;
  knob.SetPosition(50, 50);
  other.SetPosition(150, 50);
  CWidgetList list;
  list.Add(&knob);
  list.Add(&other);
  EXPECT_FALSE(list.StylusDown(nullptr, 100, 100));  // nothing there
  EXPECT_EQ(list.Pressed(), nullptr);
  ASSERT_TRUE(list.StylusDown(nullptr, 50, 50));
  EXPECT_EQ(list.Pressed(), &knob);
  EXPECT_FALSE(list.StylusMove(50, 50));  // no travel yet
  // Far outside the knob, over the other one, even off the screen: still the knob.
  EXPECT_TRUE(list.StylusMove(150, 50));
  EXPECT_FLOAT_EQ(knob.m_Value, 64);
  EXPECT_TRUE(list.StylusMove(-200, 400));
  EXPECT_FLOAT_EQ(knob.m_Value, 0);
  EXPECT_TRUE(list.StylusMove(70, 50));  // always measured from the press
  EXPECT_FLOAT_EQ(knob.m_Value, 10 + 64 * 0.2f);
  EXPECT_EQ(other.m_Value, 0.5f);
  list.StylusUp(nullptr);
  EXPECT_EQ(list.Pressed(), nullptr);
  size_t heard = owner.m_Events.size();
  EXPECT_FALSE(list.StylusMove(0, 0));  // a move after the release changes nothing
  EXPECT_EQ(owner.m_Events.size(), heard);

  // A list cleared during a press forgets it.
  ASSERT_TRUE(list.StylusDown(nullptr, 50, 50));
  list.Clear();
  EXPECT_FALSE(list.StylusMove(0, 0));
  list.StylusUp(nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST(WidgetListTest, RadioGroupGoesOffBeforeTheOwnerHears) {
  CRecordingOwner owner;
  CButton first = MakeButton(1, WIDGET_RADIO | WIDGET_GROUP_START, 1, 20, &owner);
  CButton second = MakeButton(2, WIDGET_RADIO, 0, 60, &owner);
  CWidgetList list;
  list.Add(&first);
  list.Add(&second);
  float firstWhenTold = -1;
  owner.m_OnEvent = [&](CWidget*) { firstWhenTold = first.m_Value; };

  ASSERT_TRUE(list.StylusDown(nullptr, 60, 20));
  EXPECT_EQ(first.m_Value, 0);
  EXPECT_EQ(second.m_Value, 1);
  list.StylusUp(nullptr);
  EXPECT_EQ(firstWhenTold, 0);
  EXPECT_EQ(second.m_Value, 1);

  // Refused: the pressed one returns to its old value, the other stays off.
  second.m_Value = 0;
  first.m_Value = 1;
  owner.m_Accept = false;
  ASSERT_TRUE(list.StylusDown(nullptr, 60, 20));
  list.StylusUp(nullptr);
  EXPECT_EQ(second.m_Value, 0);
  EXPECT_EQ(first.m_Value, 0);
}

// Groups end at the next widget that starts one, and only radio buttons go
// off: toggles, plain buttons and knobs inside the range keep their values.
TEST(WidgetListTest, RadioGroupsCoverOnlyTheirRadioButtons) {
  CRecordingOwner owner;
  CButton a = MakeButton(1, WIDGET_RADIO | WIDGET_GROUP_START, 1, 20, &owner);
  CButton mute = MakeButton(2, WIDGET_TOGGLE, 1, 50, &owner);
  CKnob knob;
  knob.m_Value = 0.75f;
  knob.SetPosition(80, 60);
  CButton b = MakeButton(3, WIDGET_RADIO, 0, 110, &owner);
  CButton c = MakeButton(4, WIDGET_RADIO | WIDGET_GROUP_START, 1, 140, &owner);  // the next group
  CButton d = MakeButton(5, WIDGET_RADIO, 0, 170, &owner);
  CWidgetList list;
  for (CWidget* widget : {static_cast<CWidget*>(&a), static_cast<CWidget*>(&mute), static_cast<CWidget*>(&knob),
                          static_cast<CWidget*>(&b), static_cast<CWidget*>(&c), static_cast<CWidget*>(&d)})
    list.Add(widget);

  ASSERT_TRUE(list.StylusDown(nullptr, 110, 20));
  list.StylusUp(nullptr);
  EXPECT_EQ(a.m_Value, 0);
  EXPECT_EQ(b.m_Value, 1);
  EXPECT_EQ(mute.m_Value, 1);
  EXPECT_EQ(knob.m_Value, 0.75f);
  EXPECT_EQ(c.m_Value, 1);  // another group
  EXPECT_EQ(d.m_Value, 0);

  ASSERT_TRUE(list.StylusDown(nullptr, 170, 20));  // the last group runs to the end
  list.StylusUp(nullptr);
  EXPECT_EQ(c.m_Value, 0);
  EXPECT_EQ(d.m_Value, 1);
  EXPECT_EQ(b.m_Value, 1);
}

TEST(WidgetListTest, AddBindsAndStopsAtSixtyFour) {
  CRecordingOwner owner;
  CKnob knobs[CWidgetList::kCapacity + 1];
  CWidgetList list;
  for (CKnob& knob : knobs) {
    knob.m_Owner = &owner;
    list.Add(&knob);
  }
  EXPECT_EQ(list.Count(), CWidgetList::kCapacity);
  EXPECT_EQ(owner.m_Bound.size(), static_cast<size_t>(CWidgetList::kCapacity));
  EXPECT_EQ(owner.m_BoundList, &list);
  CLabel ownerless;
  list.Clear();
  list.Add(&ownerless);
  EXPECT_EQ(list.Count(), 1);
}

TEST(WidgetListTest, ValuesByIdIncludeHiddenWidgets) {
  CKnob visible, hidden;
  visible.m_Id = 3;
  visible.m_Value = 0.25f;
  hidden.m_Id = 4;
  hidden.m_Value = 2.5f;
  hidden.SetFlags(WIDGET_HIDDEN);
  CWidgetList list;
  list.Add(&visible);
  list.Add(&hidden);
  EXPECT_EQ(list.ValueOf(3), 0.25f);
  EXPECT_EQ(list.ValueOf(4), 2.5f);
  EXPECT_EQ(list.ValueOf(5), -1.0f);
  EXPECT_TRUE(list.SetValueOf(4, 99.0f));  // no clamping
  EXPECT_EQ(hidden.m_Value, 99.0f);
  EXPECT_FALSE(list.SetValueOf(5, 1.0f));
}

}  // namespace
