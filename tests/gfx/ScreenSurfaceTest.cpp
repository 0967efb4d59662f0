#include "gfx/ScreenSurface.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/Colour.h"
#include "gfx/Fade.h"
#include "gfx/Jpeg.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/DisplayProperties.h"
#include "platform/HeadlessWindow.h"
#include "platform/MessageBox.h"

namespace {
// Keeps every presented frame and the tick count at which it came.
class CRecordingWindow : public CHeadlessWindow {
public:
  void Present(const uint16_t* pixels, int pitchInPixels) override {
    CHeadlessWindow::Present(pixels, pitchInPixels);
    frames.push_back(Frame());
    ticks.push_back(GetTickCount());
  }
  std::vector<std::vector<uint16_t>> frames;
  std::vector<uint32_t> ticks;
};

class ScreenSurfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    QueryDisplayProperties();
    ASSERT_TRUE(m_Window.Create("Quavrion"));
    ASSERT_TRUE(m_Screen.OpenDisplay(&m_Window));
  }
  // Draws a picture in one frame: left half red, right half white.
  void DrawPicture() {
    ASSERT_TRUE(m_Screen.BeginDraw());
    m_Screen.Clear(MakeColour(255, 255, 255));
    m_Screen.FillRect(0, 0, 120, 320, MakeColour(255, 0, 0));
    m_Screen.EndDraw();
  }
  CHeadlessWindow m_Window;
  CScreenSurface m_Screen;
};

TEST_F(ScreenSurfaceTest, OpensAtTheDisplaySizeAndPresentsAFrame) {
  EXPECT_EQ(m_Screen.m_Width, 240);
  EXPECT_EQ(m_Screen.m_Height, 320);
  uint16_t* own = m_Screen.m_Pixels;
  DrawPicture();
  EXPECT_EQ(m_Window.PresentCount(), 1);
  EXPECT_EQ(m_Window.Frame()[0], MakeColour(255, 0, 0));
  EXPECT_EQ(m_Window.Frame()[239], MakeColour(255, 255, 255));
  EXPECT_EQ(m_Screen.m_Pixels, own);
  EXPECT_FALSE(m_Screen.m_Drawing);
  m_Screen.EndDraw();  // outside a pair: nothing
  EXPECT_EQ(m_Window.PresentCount(), 1);
}

TEST_F(ScreenSurfaceTest, TheDrawingBufferKeepsItsContentsBetweenFrames) {
  DrawPicture();
  ASSERT_TRUE(m_Screen.BeginDraw());
  EXPECT_EQ(m_Screen.GetPixel(0, 0), MakeColour(255, 0, 0));
  m_Screen.SetPixel(239, 319, 0);
  m_Screen.EndDraw();
  EXPECT_EQ(m_Window.Frame()[0], MakeColour(255, 0, 0));
  EXPECT_EQ(m_Window.Frame().back(), 0);
}

TEST_F(ScreenSurfaceTest, LosingTheFocusStopsFramesUntilItReturns) {
  m_Window.InjectFocus(false);
  m_Window.Pump();
  EXPECT_FALSE(m_Screen.BeginDraw());
  EXPECT_FALSE(m_Screen.m_Drawing);
  m_Window.InjectFocus(true);
  m_Window.Pump();
  EXPECT_TRUE(m_Screen.BeginDraw());
  m_Screen.EndDraw();
  EXPECT_EQ(m_Window.PresentCount(), 1);
}

TEST_F(ScreenSurfaceTest, FadesRunOneFramePerStepAndEndOnThePicture) {
  struct Case {
    int step;
    int frames;
  } cases[] = {{25, 12}, {255, 2}, {100, 4}};
  for (const Case& c : cases) {
    // As the splash does: the picture is drawn inside an open pair, and the
    // fade's own pairs nest in it.
    ASSERT_TRUE(m_Screen.BeginDraw());
    m_Screen.Clear(MakeColour(255, 255, 255));
    m_Screen.FillRect(0, 0, 120, 320, MakeColour(255, 0, 0));
    int before = m_Window.PresentCount();
    FadeIn(m_Screen, MakeColour(0, 0, 0), c.step);
    m_Screen.EndDraw();
    EXPECT_EQ(m_Window.PresentCount() - before, c.frames) << c.step;
    EXPECT_EQ(m_Window.Frame()[0], MakeColour(255, 0, 0));
    EXPECT_EQ(m_Window.Frame()[200], MakeColour(255, 255, 255));
  }
  // After a nested pair the surface keeps addressing the display's buffer, so
  // a fade started outside any pair sees the last frame.
  int before = m_Window.PresentCount();
  FadeOut(m_Screen, MakeColour(0, 0, 0), 25);
  EXPECT_EQ(m_Window.PresentCount() - before, 12);
  EXPECT_EQ(m_Window.Frame()[0], 0);
  EXPECT_EQ(m_Screen.GetPixel(200, 0), 0);
}

TEST(Splash, FadesThePictureInFromBlackHoldsItAndFadesItOut) {
  QueryDisplayProperties();
  CRecordingWindow window;
  ASSERT_TRUE(window.Create("Quavrion"));
  CScreenSurface screen;
  ASSERT_TRUE(screen.OpenDisplay(&window));
  CSurface picture;
  ASSERT_TRUE(LoadJpegResource(picture, "SPLASH"));
  const std::vector<uint16_t> splash(picture.m_Pixels, picture.m_Pixels + 240 * 320);
  const std::vector<uint16_t> black(240 * 320, MakeColour(0, 0, 0));

  ShowSplash(screen);
  // Twelve frames in (alpha 0 .. 255), twelve out, and two seconds between.
  ASSERT_EQ(window.frames.size(), 24u);
  EXPECT_TRUE(window.frames[0] == black);
  EXPECT_FALSE(window.frames[5] == black);
  EXPECT_FALSE(window.frames[5] == splash);
  EXPECT_TRUE(window.frames[11] == splash);
  EXPECT_TRUE(window.frames[12] == splash);
  EXPECT_TRUE(window.frames[23] == black);
  EXPECT_GE(window.ticks[12] - window.ticks[11], 2000u);
  // The start-up goes on drawing into the display's buffer, which now shows black.
  ASSERT_TRUE(screen.BeginDraw());
  EXPECT_EQ(screen.GetPixel(120, 160), MakeColour(0, 0, 0));
  screen.EndDraw();
}

TEST(ScreenSurfaceWithoutWindow, ReportsTheDisplayThatWouldNotOpen) {
  ClearRecordedMessageBoxes();
  CScreenSurface screen;
  EXPECT_FALSE(screen.OpenDisplay(nullptr));
  EXPECT_FALSE(screen.BeginDraw());
  auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "GXOpenDisplay");
  EXPECT_EQ(boxes[0].caption, "Init Failed");
}
}  // namespace
