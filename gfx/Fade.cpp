/*
 * Fades by redrawing a saved copy of the screen over a plain colour at changing opacity, and shows
 * the start-up picture that way.
 */
#include "gfx/Fade.h"

#include <algorithm>

#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Jpeg.h"
#include "gfx/ScreenSurface.h"
#include "platform/Clock.h"

namespace {
constexpr int kSplashFadeStep = 25;
constexpr uint32_t kSplashHoldMs = 2000;

void Fade(CScreenSurface& screen, uint16_t colour, int step, bool in) {
  CSurface picture;
  if (!picture.CopyFrom(screen)) return;
  step = std::max(step, 1);  // a step of 0 would never reach full opacity
  for (int a = 0;;) {
    screen.BeginDraw();
    // The drawing buffer keeps the previous frame, so without this the blends would pile up.
    screen.Clear(colour);
    picture.m_Alpha = static_cast<uint8_t>(in ? a : 255 - a);
    Blit(screen, 0, 0, screen.m_Width, screen.m_Height, picture, 0, 0, BLIT_ALPHA);
    screen.EndDraw();
    if (a >= 255) break;
    // Capping at 255 makes the last frame exact: step 25 gives 0, 25 ... 250, 255, twelve frames.
    a = std::min(a + step, 255);
  }
}
}  // namespace

void FadeIn(CScreenSurface& screen, uint16_t colour, int step) { Fade(screen, colour, step, true); }
void FadeOut(CScreenSurface& screen, uint16_t colour, int step) { Fade(screen, colour, step, false); }

void ShowSplash(CScreenSurface& screen) {
  CSurface splash;
  if (!LoadJpegResource(splash, "SPLASH")) return;
  uint16_t black = MakeColour(0, 0, 0);
  screen.BeginDraw();
  Blit(screen, 0, 0, splash.m_Width, splash.m_Height, splash, 0, 0, BLIT_COPY);
  // Runs inside the open pair so that the copy Fade takes reads the drawing buffer just blitted
  // into.
  FadeIn(screen, black, kSplashFadeStep);
  screen.EndDraw();
  SleepMs(kSplashHoldMs);
  FadeOut(screen, black, kSplashFadeStep);
}
