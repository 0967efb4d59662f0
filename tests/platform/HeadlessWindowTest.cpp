/*
 * Tests the window that runs without a screen, and the recorded message boxes. Injected input
 * waits inside the window until Pump turns it into messages on the thread's queue, where
 * PeekThreadMessage picks them up. That queue outlives a single window, so the tests that read
 * messages drain it first. Present takes another path and copies the pixels into a frame that the
 * test can read.
 */
#include "platform/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/InputMessages.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"

namespace {
// Empties the calling thread's queue and returns the messages in order of arrival. It serves both
// to collect results and to discard leftovers.
std::vector<Message> DrainQueue() {
  std::vector<Message> messages;
  Message message;
  while (PeekThreadMessage(&message)) messages.push_back(message);
  return messages;
}

// Listen is static because the window takes a plain function and a context pointer. The log must
// stay alive as long as the window may call it.
struct FocusLog {
  std::vector<bool> changes;
  static void Listen(void* context, bool active) { static_cast<FocusLog*>(context)->changes.push_back(active); }
};
}  // namespace

TEST(HeadlessWindow, InjectedInputArrivesAsWindowMessagesInOrderOnPump) {
  DrainQueue();
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle));
  EXPECT_EQ(window.Title(), "Quavrion");
  EXPECT_EQ(window.OwnerThread(), GetCurrentThreadId());

  // Injected from another thread, delivered by the owner's pump.
  std::thread injector([&] {
    window.InjectKey(VK_SHIFT, true);
    window.InjectStylus(MSG_STYLUS_DOWN, 10, 300);
    window.InjectStylus(MSG_STYLUS_MOVE, -3, -1);  // captured, outside the window
    window.InjectStylus(MSG_STYLUS_UP, 250, 330);
    window.InjectKey('A', true);
    window.InjectKey('A', false);
    window.InjectWheel(-2);
    window.InjectClose();
  });
  // All input has been injected once the thread is joined, so the empty queue below shows that
  // messages wait for Pump.
  injector.join();
  EXPECT_TRUE(DrainQueue().empty()) << "nothing arrives before the pump";
  EXPECT_FALSE(window.IsKeyHeld(VK_SHIFT));
  window.Pump();

  struct Expected {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  // A position holds x in the low 16 bits and y in the high 16. For -3 and -1 the halves are FFFD
  // and FFFF, together FFFFFFFD without sign extension.
  const Expected expected[] = {
      {MSG_KEY_DOWN, VK_SHIFT, 0},
      {MSG_STYLUS_DOWN, 0, 10 | (300 << 16)},
      {MSG_STYLUS_MOVE, 0, static_cast<intptr_t>(0xFFFFFFFDu)},  // unsigned 16-bit halves
      {MSG_STYLUS_UP, 0, 250 | (330 << 16)},
      {MSG_KEY_DOWN, 'A', 0},
      {MSG_KEY_UP, 'A', 0},
      {MSG_MOUSE_WHEEL, static_cast<uintptr_t>(intptr_t{-2}), 0},
      {MSG_CLOSE, 0, 0},
  };
  std::vector<Message> got = DrainQueue();
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, expected[i].message) << i;
    EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
  }
  // PositionX and PositionY read the halves as signed again, so FFFD comes back as -3.
  EXPECT_EQ(PositionX(got[2].lParam), -3);
  EXPECT_EQ(PositionY(got[2].lParam), -1);
  EXPECT_TRUE(window.IsKeyHeld(VK_SHIFT));
  EXPECT_FALSE(window.IsKeyHeld('A'));
  // IsKeyDown asks the registered main window. The registration is undone below, before the local
  // window is destroyed.
  SetMainWindow(&window);
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  EXPECT_FALSE(IsKeyDown(VK_CONTROL));
  SetMainWindow(nullptr);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT)) << "no window, no keys";
}

TEST(HeadlessWindow, TypedTextArrivesAsCharactersOfTheNarrowSet) {
  DrainQueue();
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle));
  // Capitals, a letter of another layout and the euro sign come through;
  // control characters and what the set cannot hold (an emoji) do not.
  window.InjectText("aB\xC3\x84\t\xE2\x82\xAC\xF0\x9F\x8E\xB5!");
  window.Pump();
  std::vector<uintptr_t> chars;
  for (const Message& message : DrainQueue()) {
    EXPECT_EQ(message.message, MSG_CHAR);
    chars.push_back(message.wParam);
  }
  // C3 84 is U+00C4 and keeps its value as one byte; the euro sign, U+20AC, becomes 0x80. The tab
  // and the emoji leave no message, so five characters remain.
  EXPECT_EQ(chars, (std::vector<uintptr_t>{'a', 'B', 0xC4, 0x80, '!'}));
}

TEST(HeadlessWindow, LosingFocusTellsTheListenerAndReleasesHeldKeys) {
  DrainQueue();
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle));
  FocusLog log;
  window.SetFocusListener(&FocusLog::Listen, &log);
  window.InjectKey(VK_CONTROL, true);
  window.InjectFocus(false);
  window.InjectFocus(false);  // no change, no second notice
  window.InjectFocus(true);
  window.Pump();
  EXPECT_EQ(log.changes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(window.IsKeyHeld(VK_CONTROL));
  std::vector<Message> got = DrainQueue();
  // The four messages are Control down, Control up, deactivation and activation. The key up comes
  // before the deactivation, so a reader of the queue is not left with a key stuck down.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].message, MSG_KEY_UP);
  EXPECT_EQ(got[1].wParam, static_cast<uintptr_t>(VK_CONTROL));
  EXPECT_EQ(got[2].message, MSG_ACTIVATE);
  EXPECT_EQ(got[2].wParam, 0u);
  EXPECT_EQ(got[3].wParam, 1u);
}

TEST(HeadlessWindow, AHeldKeyIsOnePressNotARepeatOfKeyDowns) {
  DrainQueue();
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle));
  for (int i = 0; i < 3; ++i) window.InjectKey(VK_RETURN, true);  // auto-repeat while held
  window.InjectKey(VK_RETURN, false);
  window.InjectKey(VK_RETURN, true);  // a new press
  window.Pump();
  std::vector<Message> got = DrainQueue();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, MSG_KEY_DOWN);
  EXPECT_EQ(got[1].message, MSG_KEY_UP);
  EXPECT_EQ(got[2].message, MSG_KEY_DOWN);
  EXPECT_TRUE(window.IsKeyHeld(VK_RETURN));
}

TEST(HeadlessWindow, PresentKeepsTheFrameHonouringThePitch) {
  CHeadlessWindow window;
  ASSERT_TRUE(window.Create(kWindowTitle));
  // The pitch counts pixels, not bytes. Each row ends in 16 padding pixels of 0xDEAD, which must
  // not reach the frame.
  const int pitch = kScreenWidth + 16;
  std::vector<uint16_t> pixels(static_cast<size_t>(pitch) * kScreenHeight, 0xDEAD);  // padding
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) pixels[y * pitch + x] = static_cast<uint16_t>(x ^ (y << 8));
  window.Present(pixels.data(), pitch);
  std::vector<uint16_t> frame = window.Frame();
  ASSERT_EQ(frame.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
  EXPECT_EQ(window.PresentCount(), 1);
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(frame[239], 239);
  // The stored frame has no padding, so row 319 starts at 319 * 240. The value is cut to 16 bits:
  // 0x13F00 ^ 5 becomes 0x3F05.
  EXPECT_EQ(frame[319 * 240 + 5], static_cast<uint16_t>(5 ^ (319 << 8)));
}

TEST(HeadlessWindow, FailedCreationSaysWhy) {
  CHeadlessWindow window;
  window.SetCreateFails(true);
  EXPECT_FALSE(window.Create(kWindowTitle));
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(window.LastError().empty());
}

TEST(MessageBox, BoxesAreRecordedWithTextAndCaption) {
  // The record is shared by the whole process, so boxes from earlier code would upset the count.
  ClearRecordedMessageBoxes();
  ShowMessageBox("GAME INIT ERROR", "DEBUG");
  ShowMessageBox("second", "caption");
  std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "GAME INIT ERROR");
  EXPECT_EQ(boxes[0].caption, "DEBUG");
  EXPECT_EQ(boxes[1].text, "second");
}
