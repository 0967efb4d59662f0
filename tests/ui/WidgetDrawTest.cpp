// A few pixels of each widget kind, drawn from the program's own skins.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/Button.h"
#include "ui/Knob.h"
#include "ui/KnobTicks.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/UiResources.h"
#include "ui/WidgetList.h"
#include "ui/WidgetSkins.h"

namespace {

const uint16_t BLACK = 0;

class WidgetDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadUiFonts());
    ASSERT_TRUE(LoadWidgetSkins());
    ASSERT_TRUE(screen.Create(240, 320));
    screen.Clear(BLACK);
  }
  // Pixels of the screen at (x, y) that differ from src's w x h block at (sx, sy).
  int Differences(int x, int y, const CSurface& src, int sx, int sy, int w, int h) {
    int count = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) count += screen.GetPixel(x + i, y + j) != src.GetPixel(sx + i, sy + j);
    return count;
  }
  bool AnyPixelIn(int x0, int y0, int x1, int y1, uint16_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (screen.GetPixel(x, y) == colour) return true;
    return false;
  }
  CSurface screen;
};

TEST_F(WidgetDrawTest, KnobShowsItsFrameTicksAndValue) {
  const CSurface& strip = GetWidgetSkin(WidgetSkin::Knob);
  const int size = strip.m_Width;
  const int frames = strip.m_Height / size;
  for (float value : {0.0f, 40.0f, 62.0f}) {
    screen.Clear(BLACK);
    CKnob knob;
    knob.m_Minimum = 0;
    knob.m_Maximum = 62;  // one frame per step
    knob.m_Value = value;
    knob.SetPosition(100, 100);
    knob.Draw(&screen);
    // The frame as a masked blit onto black draws it; the diagonal ticks
    // reach into the frame's corners.
    CSurface expected;
    ASSERT_TRUE(expected.Create(size, size));
    expected.Clear(BLACK);
    MaskedBlit(expected, 0, 0, size, size, strip, 0, static_cast<int>(value) * size);
    EXPECT_EQ(Differences(100 - size / 2, 100 - size / 2, expected, 0, 0, size, size), 4 * 3) << value;
  }
  ASSERT_EQ(frames, 63);
  const uint16_t white = MakeColour(255, 255, 255);
  for (int i = 0; i < KNOB_TICK_COUNT; ++i)
    for (int r = 15; r <= 17; ++r) {
      const KnobTick& tick = GetKnobTick(i);
      EXPECT_EQ(screen.GetPixel(static_cast<int>(100 + tick.sine * r), static_cast<int>(100 + tick.cosine * r)), white);
    }
  EXPECT_EQ(screen.GetPixel(100, 116), BLACK);  // the ring's gap at the bottom
  EXPECT_EQ(screen.GetPixel(117, 100), white);   // 90 degrees: on the centre row
  // The value text "62.0" below the label row.
  EXPECT_TRUE(AnyPixelIn(85, 124, 115, 135, white));
  EXPECT_FALSE(AnyPixelIn(85, 113, 115, 123, white));  // no label
}

TEST_F(WidgetDrawTest, ButtonShowsTheOnOrOffHalfOfItsColumn) {
  const CSurface& lights = GetWidgetSkin(WidgetSkin::Lights);
  CButton button;
  button.SetSheet(nullptr, 3, 1);
  button.SetPosition(60, 40);
  button.m_Value = 1;
  button.Draw(&screen);
  EXPECT_EQ(Differences(44, 34, lights, 32, 0, 32, 12), 0);
  button.m_Value = 0;
  button.Draw(&screen);
  EXPECT_EQ(Differences(44, 34, lights, 32, 12, 32, 12), 0);

  // A small button with its label on the right.
  const CSurface& small = GetWidgetSkin(WidgetSkin::SmallButtons);
  CButton pad;
  pad.SetSheet(nullptr, 3, 6);
  pad.SetPosition(20, 100);
  pad.SetFlags(WIDGET_SMALL_SHEET | WIDGET_LABEL_RIGHT);
  pad.SetLabel("Kick");
  pad.m_Value = 1;
  pad.Draw(&screen);
  EXPECT_EQ(Differences(13, 93, small, 90, 0, 15, 15), 0);
  EXPECT_TRUE(AnyPixelIn(32, 94, 60, 106, MakeColour(255, 255, 255)));
}

TEST_F(WidgetDrawTest, ScrollBarThumbRunsFromTheTopAtTheMaximum) {
  const CSurface& thumb = GetWidgetSkin(WidgetSkin::VKnob);
  const struct Case {
    float maximum, value;
    int thumbTop;
  } cases[] = {
      {4, 4, 60},          // the maximum at the top
      {4, 0, 59 + 208 + 1},  // travel 228 - 20
      {4, 2, 59 + 104 + 1},
      {0.5f, 0.0f, 60},    // a range under 1 truncates to 0: the thumb never moves
  };
  for (const Case& c : cases) {
    screen.Clear(BLACK);
    CSlider bar;
    bar.SetFlags(WIDGET_VSCROLL);
    bar.SetRange(0, c.maximum);
    bar.SetLength(228);
    bar.SetPosition(234, 59);
    bar.SetLabel("");
    bar.m_Value = c.value;
    bar.Draw(&screen);
    EXPECT_EQ(Differences(230, c.thumbTop, thumb, 0, 0, 9, 19), 0) << c.value;
    EXPECT_EQ(screen.GetPixel(229, 59), MakeColour(0, 0, 0));  // outline
    EXPECT_EQ(screen.GetPixel(239, 287), MakeColour(0, 0, 0));
    const int away = c.thumbTop > 150 ? 100 : 250;
    EXPECT_EQ(screen.GetPixel(232, away), MakeColour(96, 96, 128)) << c.value;  // the bar
  }
}

TEST_F(WidgetDrawTest, VerticalScaleHasTrackTicksAndThumb) {
  const CSurface& thumb = GetWidgetSkin(WidgetSkin::Slider);
  CSlider fader;
  fader.SetRange(0, 64);
  fader.SetLength(100);
  fader.SetPosition(100, 100);
  fader.SetLabel("Volume");
  fader.m_Value = 64;
  fader.Draw(&screen);
  // The thumb is keyed onto the track: its centre pixel lands on (100, 100).
  EXPECT_EQ(screen.GetPixel(100, 100), thumb.GetPixel(7, 11));
  EXPECT_EQ(screen.GetPixel(100, 150), MakeColour(255, 255, 255));
  EXPECT_EQ(screen.GetPixel(99, 150), MakeColour(128, 128, 128));
  EXPECT_EQ(screen.GetPixel(91, 150), MakeColour(192, 192, 192));  // tick pairs every 10 pixels
  EXPECT_EQ(screen.GetPixel(106, 190), MakeColour(192, 192, 192));
  EXPECT_EQ(screen.GetPixel(91, 155), BLACK);
  EXPECT_TRUE(AnyPixelIn(80, 213, 120, 224, MakeColour(255, 255, 255)));  // label below the track
}

TEST_F(WidgetDrawTest, TitleLabelWithSeparator) {
  const uint16_t grey = MakeColour(224, 224, 224);
  CLabel title;
  title.SetPosition(10, 30);
  title.SetText("VCO");
  title.SetFlags(WIDGET_TITLE | WIDGET_SEPARATOR);
  // The separator is the masked rule, so compare with one drawn alone.
  CLabel rule;
  rule.SetPosition(10, 30);
  rule.SetFlags(WIDGET_SEPARATOR);
  rule.Draw(&screen);
  int ruled = 0;
  for (int x = 0; x < 240; ++x) ruled += screen.GetPixel(x, 30) != BLACK;
  EXPECT_GT(ruled, 200);  // across the screen, centred on the label's y
  EXPECT_FALSE(AnyPixelIn(0, 38, 240, 320, MakeColour(255, 255, 255)));
  const uint16_t ruleAt200 = screen.GetPixel(200, 26);
  screen.Clear(BLACK);
  title.Draw(&screen);
  const int width = GetUiFont(UiFont::Button).TextWidth("VCO");
  EXPECT_EQ(screen.GetPixel(10, 22), grey);              // box corner at (x, y - 8)
  EXPECT_EQ(screen.GetPixel(10 + width + 8, 38), grey);  // and (x + width + 8, y + 8)
  EXPECT_EQ(screen.GetPixel(3, 30), grey);               // rule from 0 to x
  EXPECT_EQ(screen.GetPixel(239, 30), grey);             // and on to the edge
  EXPECT_EQ(screen.GetPixel(200, 26), ruleAt200);
  EXPECT_TRUE(AnyPixelIn(14, 22, 14 + width, 38, MakeColour(255, 255, 255)));
}

TEST_F(WidgetDrawTest, ListDrawsOnlyVisibleWidgets) {
  CKnob hidden;
  hidden.SetPosition(100, 100);
  hidden.SetFlags(WIDGET_HIDDEN);
  CWidgetList list;
  list.Add(&hidden);
  list.Draw(&screen);
  EXPECT_FALSE(AnyPixelIn(0, 0, 240, 320, MakeColour(255, 255, 255)));
  // Widgets near the edges draw what fits and nothing outside.
  CKnob corner;
  corner.SetPosition(0, 319);
  corner.SetLabel("Corner");
  CButton left;
  left.SetPosition(5, 5);
  left.SetFlags(WIDGET_LABEL_LEFT);
  left.SetLabel("Far left");
  list.Clear();
  list.Add(&corner);
  list.Add(&left);
  list.Draw(&screen);
  CSurface empty;
  list.Draw(&empty);
}

}  // namespace
