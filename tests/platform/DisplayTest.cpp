/*
 * Checks the properties of the 240 by 320 screen and then runs CDisplay on a headless window. A
 * frame goes through IsReady, Buffer and EndDraw, in that order: Buffer gives null before the
 * first IsReady, and EndDraw hands the pixels to the window. Focus changes reach the display
 * through the window's Pump.
 */
#include "platform/Display.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/DisplayProperties.h"
#include "platform/HeadlessWindow.h"

namespace {
TEST(DisplayProperties, TheWindowDeviceIsPortrait565) {
  QueryDisplayProperties();
  const DisplayProperties& p = GetDisplayProperties();
  EXPECT_EQ(p.width, 240);
  EXPECT_EQ(p.height, 320);
  EXPECT_EQ(p.bitsPerPixel, 16);
  EXPECT_EQ(p.formatFlags & DISPLAY_FORMAT_565, DISPLAY_FORMAT_565);
  EXPECT_EQ(DeviceCode(), 0);
  EXPECT_EQ(ProcessorFamily(), 0);
}

TEST(DisplayProperties, DeviceNamesAndTheMisreportingModel) {
  EXPECT_EQ(DeviceCodeFromName("Compaq iPAQ H3800 series"), 1);
  EXPECT_EQ(DeviceCodeFromName("Toshiba e750"), 5);
  EXPECT_EQ(DeviceCodeFromName("Toshiba"), 0);
  EXPECT_EQ(DeviceCodeFromName(nullptr), 0);

  DisplayProperties reported;
  reported.width = 320;
  reported.height = 240;
  reported.xPitch = 2;
  reported.yPitch = 640;
  // Model 1 reports a landscape screen, so the sides are swapped and the pitches rotated. One
  // pixel right now steps back 640 bytes, a reported line of 320 two-byte pixels, and one pixel
  // down steps 2 bytes.
  DisplayProperties fixed = CorrectDisplayProperties(reported, 1);
  EXPECT_EQ(fixed.width, 240);
  EXPECT_EQ(fixed.height, 320);
  EXPECT_EQ(fixed.xPitch, -640);
  EXPECT_EQ(fixed.yPitch, 2);
  EXPECT_EQ(fixed.formatFlags, 0xA8u);
  EXPECT_EQ(CorrectDisplayProperties(reported, 2).width, 320);  // other models keep theirs
}

TEST(Display, FramesBeginPresentAndFollowTheFocus) {
  CHeadlessWindow window;
  EXPECT_EQ(CDisplay::Create(&window, nullptr), nullptr);  // not open yet
  ASSERT_TRUE(window.Create("Quavrion"));
  DisplayRequest request;
  std::unique_ptr<CDisplay> display(CDisplay::Create(&window, &request));
  ASSERT_TRUE(display);
  EXPECT_EQ(request.width, 240);
  EXPECT_EQ(request.height, 320);
  EXPECT_EQ(display->Buffer(), nullptr);

  ASSERT_TRUE(display->IsReady());
  const DisplayBuffer* buffer = display->Buffer();
  ASSERT_TRUE(buffer);
  // The stride counts bytes, 240 pixels of 2 bytes, while pixels is indexed by whole pixels.
  EXPECT_EQ(buffer->stride, 480);
  buffer->pixels[5] = 0x1234;
  display->EndDraw(0);
  EXPECT_EQ(window.PresentCount(), 1);
  EXPECT_EQ(window.Frame()[5], 0x1234);

  window.InjectFocus(false);
  window.Pump();
  EXPECT_FALSE(display->IsReady());
  // Without the focus, EndDraw presents nothing and the count stays at 1.
  display->EndDraw(0);
  EXPECT_EQ(window.PresentCount(), 1);
  window.InjectFocus(true);
  window.Pump();
  ASSERT_TRUE(display->IsReady());
  EXPECT_EQ(display->Buffer()->pixels[5], 0x1234);  // kept between frames
  display->EndDraw(0);
  EXPECT_EQ(window.PresentCount(), 2);
}

TEST(Display, DirtyRectangleIsClippedAndRoundedToEvenPixels) {
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create("Quavrion"));
  std::unique_ptr<CDisplay> display(CDisplay::Create(&window, nullptr));
  // Left and top round down to even and right and bottom round up, so 3,5,7,9 becomes 2,4,8,10. A
  // rectangle without width comes back as all zeros, not widened to two pixels.
  struct Case {
    int l, t, r, b;
    int el, et, er, eb;
  } cases[] = {
      {3, 5, 7, 9, 2, 4, 8, 10},
      {-10, -10, 500, 500, 0, 0, 240, 320},
      {50, 50, 50, 60, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    display->SetDirtyRect(c.l, c.t, c.r, c.b);
    int l, t, r, b;
    display->GetDirtyRect(&l, &t, &r, &b);
    EXPECT_EQ(l, c.el);
    EXPECT_EQ(t, c.et);
    EXPECT_EQ(r, c.er);
    EXPECT_EQ(b, c.eb);
  }
}
}  // namespace
