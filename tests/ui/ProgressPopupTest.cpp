/*
 * Checks the popup's bar, its two ways to stop the work, and what it does with the thread's
 * messages. Open comes first; each Update then handles waiting messages and returns false once the
 * work should stop. Messages that are not the popup's are held back until Close returns them to
 * the queue, where Drain finds them.
 */
#include "ui/ProgressPopup.h"

#include "gfx/Colour.h"
#include "tests/ui/DialogFixture.h"

namespace {
class ProgressPopupTest : public DialogFixture {
protected:
  uint16_t Pixel(int x, int y) const { return m_Screen.m_Pixels[y * m_Screen.m_Width + x]; }
  // Counts cyan pixels along the bar's middle row. BarRight is exclusive, so a full bar counts
  // BarRight - BarLeft.
  int Filled(const CProgressPopup& popup) const {
    const int y = (popup.BarTop() + popup.BarBottom()) / 2;
    int filled = 0;
    for (int x = popup.BarLeft(); x < popup.BarRight(); ++x) filled += Pixel(x, y) == MakeColour(0, 255, 255);
    return filled;
  }
};
}  // namespace

TEST_F(ProgressPopupTest, TheBarFillsWithTheWorkDone) {
  CProgressPopup popup(m_Screen);
  popup.Open("Export WAV");
  const int width = popup.BarRight() - popup.BarLeft();
  ASSERT_GT(width, 100);
  EXPECT_EQ(Filled(popup), 0) << "an empty bar at the start";
  const struct {
    double fraction;
    // Fractions outside 0 to 1 are clamped. The -1.0 follows a full bar, so Draw must also clear
    // what it filled before.
    int filled;
  } cases[] = {{0.5, width / 2}, {1.0, width}, {1.7, width}, {-1.0, 0}};
  for (const auto& c : cases) {
    popup.Draw(m_Screen, c.fraction);
    // One pixel of tolerance allows for rounding when half the width is not whole.
    EXPECT_NEAR(Filled(popup), c.filled, 1) << c.fraction;
  }
}

TEST_F(ProgressPopupTest, EscOrCancelStopsTheWork) {
  const PushButton* cancel = nullptr;
  for (int stop = 0; stop < 2; ++stop) {
    CProgressPopup popup(m_Screen);
    popup.Open("Export WAV");
    EXPECT_TRUE(popup.Update(0.1));
    cancel = &popup.Buttons().Button(0);
    if (stop == 0) Key(VK_ESCAPE);
    else Tap((cancel->m_Left + cancel->m_Right) / 2, (cancel->m_Top + cancel->m_Bottom) / 2);
    EXPECT_FALSE(popup.Update(0.2)) << (stop == 0 ? "Esc" : "Cancel");
    EXPECT_TRUE(popup.StopRequested());
    popup.Close();
    // Esc's release goes on to whoever holds the key.
    const std::vector<uint32_t> left = Drain();
    EXPECT_EQ(left, stop == 0 ? std::vector<uint32_t>{MSG_KEY_UP} : std::vector<uint32_t>{});
  }
}

TEST_F(ProgressPopupTest, OtherMessagesWaitForTheEndAndAQuitStopsTheWork) {
  constexpr uint32_t kOwnMessage = 1300;
  CProgressPopup popup(m_Screen);
  popup.Open("Export Stems");
  PostThreadMessage(GetCurrentThreadId(), kOwnMessage, 1, 2);
  Tap(10, 10);  // outside the button: the popup's own, dropped
  EXPECT_TRUE(popup.Update(0.3));
  // The quit is held back like the other messages, so the caller's own loop still receives it
  // after Close.
  PostThreadMessage(GetCurrentThreadId(), MSG_QUIT, 0, 0);
  EXPECT_FALSE(popup.Update(0.4));
  EXPECT_EQ(Drain(), std::vector<uint32_t>{}) << "nothing before the work ends";
  popup.Close();
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{kOwnMessage, MSG_QUIT})) << "then all, in order";
}
