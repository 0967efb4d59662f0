/*
 * Tests the SDL window, first its pure helpers for key codes, scale and coordinates, then whole
 * windows on SDL's dummy video driver. Those tests push events into SDL's queue, call Pump to
 * translate them, and read the results from the thread's message queue.
 */
#include "platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/InputMessages.h"
#include "platform/MessageQueue.h"

TEST(SdlWindow, KeysMapToVirtualKeyCodes) {
  struct Case {
    int32_t sdl;
    int vk;
  };
  // Several keys may share a code: both Shift keys give 16, and Return and keypad Enter give 13.
  // Letters map to their capitals, and a key without a mapping gives 0.
  const Case cases[] = {
      {SDLK_LEFT, 37},   {SDLK_UP, 38},      {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},    {SDLK_RETURN, 13},
      {SDLK_SPACE, 32},  {SDLK_LSHIFT, 16},  {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},   {SDLK_RALT, 18},
      {SDLK_DELETE, 46}, {SDLK_PAGEUP, 33},  {SDLK_PAGEDOWN, 34}, {SDLK_a, 'A'},      {SDLK_z, 'Z'},
      {SDLK_0, '0'},     {SDLK_F1, 112},     {SDLK_F12, 123},     {SDLK_KP_ENTER, 13}, {SDLK_CAPSLOCK, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST(SdlWindow, ScaleFitsTheDesktopAndCoordinatesFloorIntoScreenPixels) {
  EXPECT_EQ(ChooseWindowScale(1920, 1080), 2);
  EXPECT_EQ(ChooseWindowScale(1024, 600), 1);  // 640 pixels plus a title bar do not fit
  EXPECT_EQ(ChooseWindowScale(200, 200), 1);   // never below 1

  struct Case {
    int window, offset, scale, screen;
  };
  // The offset is subtracted first and the quotient rounded down. For 10, 12, 3 that is -2 / 3,
  // which gives -1; truncation would give 0 and put a point in the border inside the screen.
  const Case cases[] = {{0, 0, 2, 0}, {479, 0, 2, 239}, {480, 0, 2, 240}, {-1, 0, 2, -1},
                        {-2, 0, 2, -1}, {-3, 0, 2, -2}, {10, 12, 3, -1}, {15, 12, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(WindowToScreen(c.window, c.offset, c.scale), c.screen) << c.window;
}

TEST(SdlWindow, OpensPresentsAndClosesOnTheDummyDriver) {
  // SDL reads this variable when video starts, so it must be set before Create. The dummy driver
  // needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  CSdlWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle)) << window.LastError();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_GE(window.Scale(), 1);
  std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0xF800);
  window.Present(frame.data(), kScreenWidth);
  window.Pump();
  window.Destroy();
  EXPECT_FALSE(window.IsOpen());
  window.Pump();  // harmless once closed
}

TEST(SdlWindow, KeyRepeatsAreNotNewKeyDowns) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  CSdlWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle)) << window.LastError();
  Message message;
  // Discards whatever is already queued, so that the messages below come from the pushed events.
  while (PeekThreadMessage(&message)) {
  }
  // Builds the key event as SDL would deliver it; a nonzero repeat marks the auto-repeat of a held
  // key.
  auto push = [](uint32_t type, SDL_Keycode key, int repeat) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = static_cast<uint8_t>(repeat);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  push(SDL_KEYDOWN, SDLK_RETURN, 0);
  push(SDL_KEYDOWN, SDLK_RETURN, 1);
  push(SDL_KEYDOWN, SDLK_RETURN, 1);
  push(SDL_KEYUP, SDLK_RETURN, 0);
  window.Pump();
  std::vector<uint32_t> kinds;
  // Messages of other kinds are skipped, as the window may add its own.
  while (PeekThreadMessage(&message))
    if (message.message == MSG_KEY_DOWN || message.message == MSG_KEY_UP) kinds.push_back(message.message);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{MSG_KEY_DOWN, MSG_KEY_UP}));
  window.Destroy();
}

TEST(SdlWindow, TextAndWheelEventsBecomeTheirOwnMessages) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  CSdlWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle)) << window.LastError();
  // Pumping before the drain moves pending start-up events out of the way; the test later expects
  // exactly three messages.
  window.Pump();
  Message message;
  while (PeekThreadMessage(&message)) {
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // One text event yields a message per character: Z, then C3 A9 as the single byte 0xE9.
  SDL_strlcpy(text.text.text, "Z\xC3\xA9", sizeof text.text.text);  // a capital and an accented letter
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);
  window.Pump();
  std::vector<Message> got;
  while (PeekThreadMessage(&message)) got.push_back(message);
  window.Destroy();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, MSG_CHAR);
  EXPECT_EQ(got[0].wParam, static_cast<uintptr_t>('Z'));
  EXPECT_EQ(got[1].wParam, 0xE9u);
  EXPECT_EQ(got[2].message, MSG_MOUSE_WHEEL);
  // wParam is unsigned, so the downward step must be cast back to read as -1.
  EXPECT_EQ(static_cast<intptr_t>(got[2].wParam), -1);
}
