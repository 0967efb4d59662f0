// The studio as a user first meets it: the track screen with its header,
// ruler and toolbars, and the screen selector and sub-page toolbars switching
// among the five screens and their views.
#include <gtest/gtest.h>

#include "gfx/Surface.h"
#include "screens/ScreenToolbars.h"
#include "support/StudioHarness.h"
#include "ui/UiResources.h"

namespace {
// The centre of button `index` of a toolbar (x0, y0, button width w).
int ButtonX(int x0, int width, int index) { return x0 + width * index + width / 2; }
constexpr int kScreenBarY = 312;
constexpr int kSubPageBarY = 295;

// Whether the frame shows the background bitmap at a point nothing covers.
::testing::AssertionResult ShowsBackground(CStudioHarness& studio, const std::vector<uint16_t>& frame,
                                           const char* bitmap, int x, int y) {
  uint16_t want = studio.OnStudio([&] { return GetUiBitmap(bitmap).GetPixel(x, y); });
  int r, g, b;
  SplitColour(want, &r, &g, &b);
  return studio.PixelIs(frame, x, y, r, g, b) << " (background " << bitmap << ")";
}
}  // namespace

TEST(StudioScreens, StartsOnTheTrackScreenWithItsHeaderRulerAndToolbars) {
  CStudioHarness studio;
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), 1);
  EXPECT_TRUE(ShowsBackground(studio, frame, "TRACKSCR", 150, 200));

  // Header texts in (130, 180, 255): "1.0.00" around x 35, "1/4" around 88,
  // "140 BPM" from 115, "4/4" ending at 205, "01" ending at 232.
  struct Area {
    const char* what;
    int x0, x1;
  };
  const Area header[] = {{"position", 15, 56}, {"grid", 76, 101}, {"tempo", 115, 168}, {"metre", 185, 206},
                         {"channel", 214, 233}};
  for (const Area& area : header)
    EXPECT_GT(CStudioHarness::CountColour(frame, area.x0, 1, area.x1, 16, 130, 180, 255), 8) << area.what;
  EXPECT_EQ(CStudioHarness::CountColour(frame, 0, 1, 240, 16, 130, 180, 255),
            CStudioHarness::CountColour(frame, 15, 1, 233, 16, 130, 180, 255))
      << "no header text outside its places";

  // Ruler at (61, 44): the playhead at 0 in red, bar 2's line in cyan 96
  // pixels on (32 steps of 3 pixels), with its number in white beside it.
  EXPECT_TRUE(studio.PixelIs(frame, 61, 50, 255, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 157, 50, 0, 255, 255));
  EXPECT_GT(CStudioHarness::CountColour(frame, 159, 47, 166, 56, 255, 255, 255), 2);

  // Transport toolbar at (0, 20) and screen selector at (0, 304), released
  // images from the upper half, the selected screen's button pressed.
  struct Bar {
    const char* image;
    int y, width, index;
    bool pressed;
  };
  const Bar bars[] = {{"TOOLBARIMAGE", 20, 30, 5, false}, {"TOOLBARIMAGE", 20, 30, 7, false},
                      {"TOOLBAR2", 304, 48, 0, true}, {"TOOLBAR2", 304, 48, 3, false}};
  for (const Bar& bar : bars) {
    int half = studio.OnStudio([&] { return GetUiBitmap(bar.image).m_Height / 2; });
    int matching = 0, probes = 0;
    for (int dy = 2; dy < half - 2; dy += 3)
      for (int dx = 2; dx < bar.width - 2; dx += 3, ++probes) {
        uint16_t want = studio.OnStudio(
            [&] { return GetUiBitmap(bar.image).GetPixel(bar.index * bar.width + dx, (bar.pressed ? half : 0) + dy); });
        matching += CStudioHarness::Pixel(frame, bar.index * bar.width + dx, bar.y + dy) == want;
      }
    EXPECT_EQ(matching, probes) << bar.image << " button " << bar.index;
  }
}

TEST(StudioScreens, TheScreenSelectorShowsEachScreenAndPressesOnlyItsButton) {
  CStudioHarness studio;
  struct Case {
    int button;
    int screen;
    const char* background;
    int probeY;  // a point that nothing covers
  };
  // The song list covers the middle of screen 5.
  const Case cases[] = {{1, 2, "SCORESCR", 70}, {2, 3, "VOICE", 70}, {3, 4, "CHANNELMIXER", 70},
                        {4, 5, "VOICE", 240},   {0, 1, "TRACKSCR", 70}};
  for (const Case& c : cases) {
    studio.Tap(ButtonX(0, 48, c.button), kScreenBarY);
    std::vector<uint16_t> frame = studio.Refresh();
    EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_Screen; }), c.screen);
    EXPECT_TRUE(ShowsBackground(studio, frame, c.background, 120, c.probeY));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(studio.OnStudio([&] { return g_Studio.m_Toolbars.m_Screens.HasFlag(i, TOOLBAR_PRESSED); }),
                i == c.button)
          << "screen " << c.screen << ", button " << i;
  }
}

TEST(StudioScreens, SubPageToolbarsSwitchViewsAsRadioGroups) {
  CStudioHarness studio;
  studio.Tap(ButtonX(0, 48, 3), kScreenBarY);  // the mixer
  struct Case {
    int button, page;
  };
  // The mixer's buttons: id 1 (channel), id 2 (effects), id 3 (master).
  for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{0, 1}}) {
    studio.Tap(ButtonX(0, 80, c.button), kSubPageBarY);
    std::vector<uint16_t> frame = studio.Refresh();
    EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_MixerPage; }), c.page);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(studio.OnStudio([&] { return g_Studio.m_Toolbars.m_Mixer.HasFlag(i, TOOLBAR_PRESSED); }),
                i == c.button);
    if (c.page == 2) {
      EXPECT_TRUE(studio.PixelIs(frame, 5, 60, 32, 32, 32)) << "the effects view is cleared";
      EXPECT_GT(CStudioHarness::CountColour(frame, 0, 120, 240, 160, 255, 255, 255), 20)
          << "\"No Channel Effects\" / \"Selected\"";
    }
    if (c.page == 3) {
      EXPECT_TRUE(ShowsBackground(studio, frame, "MASTERMIXER", 120, 60));
    }
  }
  // The instrument screen's six pages and the resources screen's three.
  studio.Tap(ButtonX(0, 48, 2), kScreenBarY);
  studio.Tap(ButtonX(0, 40, 4), kSubPageBarY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_InstrumentPage; }), 4);
  studio.Tap(ButtonX(0, 48, 4), kScreenBarY);
  studio.Tap(ButtonX(0, 80, 2), kSubPageBarY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_ResourcesPage; }), 2);
  // Back to the instrument screen with no instrument on the channel: its type view.
  studio.Tap(ButtonX(0, 48, 2), kScreenBarY);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_InstrumentPage; }), 0);
  EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_Toolbars.m_Instrument.HasFlag(0, TOOLBAR_PRESSED); }));
}
