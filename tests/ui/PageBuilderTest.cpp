#include "ui/PageBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RecordingOwner.h"
#include "effects/Effect.h"
#include "instruments/InstrumentFactory.h"
#include "instruments/PolySynth.h"
#include "ui/Button.h"
#include "ui/Knob.h"
#include "ui/Slider.h"
#include "ui/WidgetList.h"

namespace {

constexpr int RATE = 44100;

std::vector<CWidget*> Widgets(CWidgetList* list) {
  std::vector<CWidget*> widgets;
  for (int i = 0; i < list->Count(); ++i) widgets.push_back(list->At(i));
  return widgets;
}

CWidget* WithId(CWidgetList* list, int id) {
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->m_Id == id) return list->At(i);
  return nullptr;
}

class PageBuilderTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(synth.SetSampleRate(RATE)); }
  CPolySynth synth;
};

// The classic synthesizer's "VCO" page: 3 labels, 11 buttons, 9 knobs in page order.
TEST_F(PageBuilderTest, TheSynthFirstPageIsBuiltInPageOrder) {
  CWidgetList* list = BuildPage(&synth, 0, 0, 0);
  ASSERT_EQ(list, GetPageList());
  ASSERT_EQ(list->Count(), 23);
  EXPECT_EQ(list->CountKind(PARAM_KIND_LABEL), 3);
  EXPECT_EQ(list->CountKind(PARAM_KIND_BUTTON), 11);
  EXPECT_EQ(list->CountKind(PARAM_KIND_KNOB), 9);
  const struct Case {
    int index, id, kind, left, top, right, bottom;
    float value;
  } cases[] = {
      {0, 100, PARAM_KIND_LABEL, 10, 10, 10, 10, 0},      // "VCO": a point, never hit
      {2, 1, PARAM_KIND_BUTTON, 61, 84, 93, 96, 0},       // "None" at (77, 90) on "LIGHTS"
      {4, 2, PARAM_KIND_BUTTON, 131, 84, 163, 96, 1},     // "Sine", on
      {7, 7, PARAM_KIND_KNOB, 19, 117, 45, 143, 0},       // "Semitone" at (32, 130)
      {10, 17, PARAM_KIND_KNOB, 193, 117, 219, 143, 32},  // "OSC1 Level"
      {22, 20, PARAM_KIND_BUTTON, 16, 29, 48, 41, 1},     // "Mono"
  };
  for (const Case& c : cases) {
    CWidget* widget = list->At(c.index);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->m_Id, c.id) << c.index;
    EXPECT_EQ(widget->Kind(), c.kind) << c.index;
    EXPECT_EQ(widget->m_Left, c.left) << c.index;
    EXPECT_EQ(widget->m_Top, c.top) << c.index;
    EXPECT_EQ(widget->m_Right, c.right) << c.index;
    EXPECT_EQ(widget->m_Bottom, c.bottom) << c.index;
    EXPECT_EQ(widget->m_Value, c.value) << c.index;
    EXPECT_EQ(widget->Kind() == PARAM_KIND_LABEL ? nullptr : &synth, widget->m_Owner) << c.index;
  }
  auto* semitone = static_cast<CKnob*>(list->At(7));
  EXPECT_STREQ(semitone->m_Label, "Semitone");
  EXPECT_EQ(semitone->m_Minimum, -11);
  EXPECT_EQ(semitone->m_Maximum, 11);
  EXPECT_EQ(semitone->m_Flags, 130);
  auto* none = static_cast<CButton*>(list->At(2));
  EXPECT_EQ(none->m_Style, 2);
  EXPECT_EQ(none->m_Flags, WIDGET_RADIO | WIDGET_GROUP_START);
}

TEST_F(PageBuilderTest, PooledWidgetsStayPutAcrossRebuilds) {
  std::vector<CWidget*> first = Widgets(BuildPage(&synth, 0, 0, 0));
  BuildPage(&synth, 1, 0, 0);  // another sub-page takes the pools from the start
  CWidget* firstKnobOfPage1 = nullptr;
  for (CWidget* widget : Widgets(GetPageList()))
    if (widget->Kind() == PARAM_KIND_KNOB && !firstKnobOfPage1) firstKnobOfPage1 = widget;
  EXPECT_EQ(firstKnobOfPage1, first[7]);
  EXPECT_EQ(firstKnobOfPage1->m_Id, 21);  // "Attack", and nothing of its last use
  EXPECT_STREQ(static_cast<CKnob*>(firstKnobOfPage1)->m_Label, "Attack");
  std::vector<CWidget*> again = Widgets(BuildPage(&synth, 0, 0, 0));
  EXPECT_EQ(again, first);
  EXPECT_EQ(first[7]->m_Id, 7);
}

TEST_F(PageBuilderTest, BuildingHandsKnobValuesBackAndEditsReachTheSynth) {
  StoreParamValue(FindParam(&synth, 17), 20.0f);
  CWidgetList* list = BuildPage(&synth, 0, 0, 0);
  EXPECT_EQ(synth.m_Level[0], 20);
  // Drag "OSC1 Level" 25 pixels right: a quarter of 0..64 more.
  ASSERT_TRUE(list->StylusDown(nullptr, 206, 130));
  EXPECT_TRUE(list->StylusMove(231, 130));
  list->StylusUp(nullptr);
  EXPECT_EQ(synth.m_Level[0], 36);
  EXPECT_EQ(LoadParamValue(FindParam(&synth, 17)), 36.0f);
  // "Saw" of OSC1: "Sine" goes off on the page and in the synth's descriptors.
  ASSERT_TRUE(list->StylusDown(nullptr, 217, 90));
  list->StylusUp(nullptr);
  EXPECT_EQ(list->ValueOf(2), 0.0f);
  EXPECT_EQ(list->ValueOf(4), 1.0f);
  EXPECT_EQ(LoadParamValue(FindParam(&synth, 4)), 1.0f);
  EXPECT_EQ(LoadParamValue(FindParam(&synth, 2)), 0.0f);
  EXPECT_EQ(list->ValueOf(10), 0.0f);  // OSC2's group is apart
  EXPECT_EQ(list->ValueOf(13), 1.0f);
}

// Effect pages stack below each other by their panel frames.
TEST(PageBuilderStackTest, EffectPagesStackByTheirFrames) {
  std::unique_ptr<CEffect> delay(CreateEffect(EFFECT_DELAY));
  std::unique_ptr<CEffect> reverb(CreateEffect(EFFECT_REVERB));
  std::unique_ptr<CEffect> filter(CreateEffect(EFFECT_FILTER));
  ASSERT_TRUE(delay && reverb && filter);
  BuildPage(delay.get(), 0, 0, 0);
  BuildPage(reverb.get(), 0, PAGE_OFFSET_BELOW, 1);
  CWidgetList* list = BuildPage(filter.get(), 0, PAGE_OFFSET_BELOW, 1);
  std::vector<int> frames;
  for (CWidget* widget : Widgets(list))
    if (widget->Kind() == PARAM_KIND_LABEL) frames.push_back(widget->m_Y);
  EXPECT_EQ(frames, (std::vector<int>{10, 104, 198}));  // offsets 0, 94, 188
  // Appended pages take the next pool entries: every knob is its own widget.
  std::vector<CWidget*> knobs;
  for (CWidget* widget : Widgets(list))
    if (widget->Kind() == PARAM_KIND_KNOB) {
      for (CWidget* seen : knobs) EXPECT_NE(seen, widget);
      knobs.push_back(widget);
    }
  EXPECT_EQ(static_cast<int>(knobs.size()), list->CountKind(PARAM_KIND_KNOB));
  EXPECT_EQ(WithId(list, 1)->m_Owner, delay.get());
}

ParamDesc Desc(int id, int page, uint8_t kind, uint16_t flags, int x, int y, float value = 0) {
  return MakeParamDesc(id, page, kind, flags, 0, x, y, 0, 64, value, "");
}

TEST(PageBuilderRulesTest, OffsetsPagesAndPools) {
  // Without panel frames an appended page goes 30 below the lowest widget.
  ParamDesc lower[] = {Desc(1, 0, PARAM_KIND_SLIDER, WIDGET_VSCROLL, 20, 30)};  // length 120: bottom 150
  lower[0].extra = 120;
  CRecordingOwner first;
  first.m_Table = lower;
  first.m_Count = 1;
  BuildPage(&first, 0, 0, 0);
  ParamDesc appended[] = {Desc(2, 0, PARAM_KIND_LABEL, 0, 10, 5)};
  CRecordingOwner second;
  second.m_Table = appended;
  second.m_Count = 1;
  CWidgetList* list = BuildPage(&second, 0, PAGE_OFFSET_BELOW, 1);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->At(1)->m_Y, 185);  // offset 180
  BuildPage(&second, 0, 7, 1);       // an offset given is taken as it is
  EXPECT_EQ(list->At(2)->m_Y, 12);
  BuildPage(&second, 0, 0, 0);  // on an empty list below means 0
  CRecordingOwner none;
  BuildPage(&none, 0, 0, 0);  // no page: an empty list
  EXPECT_EQ(list->Count(), 0);
  BuildPage(&second, 0, PAGE_OFFSET_BELOW, 1);
  EXPECT_EQ(list->At(0)->m_Y, 5);

  // Every-page widgets alone make an empty page; with one of the page they
  // are shown. Unknown kinds make nothing but count for the page.
  ParamDesc table[] = {Desc(1, 255, PARAM_KIND_KNOB, 0, 30, 30), Desc(2, 1, PARAM_KIND_KNOB, 0, 90, 30),
                       Desc(3, 2, 9, 0, 0, 0), Desc(4, 0, PARAM_KIND_BUTTON, CONTROLLER_EVENT | WIDGET_TOGGLE, 20, 60)};
  CRecordingOwner owner;
  owner.m_Table = table;
  owner.m_Count = 4;
  EXPECT_EQ(BuildPage(&owner, 3, 0, 0)->Count(), 0);
  EXPECT_EQ(BuildPage(&owner, 1, 0, 0)->Count(), 2);
  EXPECT_EQ(BuildPage(&owner, 2, 0, 0)->Count(), 1);
  // A page's widget never carries the replay mark.
  ASSERT_EQ(BuildPage(&owner, 0, 0, 0)->Count(), 2);
  EXPECT_EQ(list->At(1)->m_Flags, WIDGET_TOGGLE);
}

TEST(PageBuilderRulesTest, PoolsAreNeverOverrun) {
  std::vector<ParamDesc> table;
  for (int i = 0; i < PAGE_POOL_KNOBS + 5; ++i) table.push_back(Desc(i, 0, PARAM_KIND_KNOB, 0, 20, 20));
  CRecordingOwner owner;
  owner.m_Table = table.data();
  owner.m_Count = static_cast<int>(table.size());
  CWidgetList* list = BuildPage(&owner, 0, 0, 0);
  EXPECT_EQ(list->CountKind(PARAM_KIND_KNOB), PAGE_POOL_KNOBS);
  BuildPage(&owner, 0, PAGE_OFFSET_BELOW, 1);  // nothing left for a second page
  EXPECT_EQ(list->Count(), PAGE_POOL_KNOBS);
  // Building told the owner each knob's value once and bound every widget.
  EXPECT_EQ(owner.m_Events.size(), static_cast<size_t>(PAGE_POOL_KNOBS));
  EXPECT_EQ(owner.m_Bound.size(), static_cast<size_t>(PAGE_POOL_KNOBS));
}

}  // namespace

namespace {

constexpr int DRUM_CLEAR_PAD0 = 50;

// An owner that keeps pointers to its pooled widgets only restyles them
// while they still stand for its own page.
TEST(PageBuilderPoolTest, AKitDoesNotRestyleButtonsOfALaterPage) {
  std::unique_ptr<CInstrument> kit(CreateInstrument(INSTRUMENT_DRUMKIT));
  ASSERT_TRUE(kit);
  CWidgetList* list = BuildPage(kit.get(), 0, 0, 0);
  ASSERT_EQ(list->CountKind(PARAM_KIND_BUTTON), PAGE_POOL_BUTTONS);
  CWidget* padButton = list->At(1);
  CWidget clear(DRUM_CLEAR_PAD0, 0, 1);
  kit->HandleEvent(&clear);  // restyles its note buttons while they are its own

  CPolySynth synth;
  ASSERT_TRUE(synth.SetSampleRate(RATE));
  BuildPage(&synth, 0, 0, 0);
  auto* none = static_cast<CButton*>(WithId(GetPageList(), 1));
  ASSERT_EQ(static_cast<CWidget*>(none), padButton);  // the same pooled button
  EXPECT_EQ(none->m_Style, 2);
  kit->HandleEvent(&clear);
  EXPECT_EQ(none->m_Style, 2);
}

}  // namespace
