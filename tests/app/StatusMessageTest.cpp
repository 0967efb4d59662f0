/*
 * Tests how long a status message is drawn and how a new one takes its place. The timing tests
 * pass the clock in as plain numbers, so they never wait, and RecordDrawing takes the drawer's
 * place to keep each drawn layout as text.
 */
#include "app/StatusMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Shared between tests, so a test that reads it clears it first.
std::vector<std::string> g_Drawn;
void RecordDrawing(const StatusLayout& layout, int, int, uint16_t) {
  std::string text;
  // The slash ends each line: "Import/Complete/" is one drawing of two lines.
  for (int i = 0; i < layout.count; ++i) text += std::string(layout.lines[i].text, layout.lines[i].length) + "/";
  g_Drawn.push_back(text);
}
}  // namespace

TEST(StatusMessage, DrawnUntilTheFirstFrameMoreThanItsDurationAfterItWasSet) {
  StatusMessage status;
  status.Set("Song Saved", kStatusCentred, kStatusY, 0, 1000, 5000);
  struct Frame {
    uint32_t now;
    bool drawn;
  };
  // Set at 5000 for 1000, the message is due until 6000; 6001 is the first frame past that and is
  // still drawn, 6050 is not.
  const Frame frames[] = {{5000, true}, {5950, true}, {6000, true}, {6001, true}, {6050, false}};
  for (const Frame& frame : frames) EXPECT_EQ(status.Draw(frame.now, nullptr), frame.drawn) << frame.now;
}

TEST(StatusMessage, ANewMessageReplacesTheOldAtOnce) {
  g_Drawn.clear();
  StatusMessage status;
  status.Set("Load Error", kStatusCentred, kStatusY, 0, 1000, 0);
  status.Draw(50, &RecordDrawing);
  status.Set("#2Import|Complete", kStatusCentred, kStatusY, 0, 2000, 900);
  status.Draw(950, &RecordDrawing);
  status.Draw(2900, &RecordDrawing);  // the new message's own 2000 ms still run
  EXPECT_TRUE(status.Draw(2901, &RecordDrawing));
  EXPECT_FALSE(status.Draw(2950, &RecordDrawing));
  // The call at 2950 recorded nothing, which leaves four drawings.
  EXPECT_EQ(g_Drawn,
            (std::vector<std::string>{"Load Error/", "Import/Complete/", "Import/Complete/", "Import/Complete/"}));
}

TEST(StatusMessage, LongTextsAreCutToTheBuffer) {
  StatusMessage status;
  std::string longText(kStatusTextSize * 2, 'z');
  // One character of the buffer goes to the terminating zero.
  status.Set(longText.c_str(), kStatusCentred, kStatusY, 0, 1000, 0);
  EXPECT_EQ(std::string(status.m_Text), std::string(kStatusTextSize - 1, 'z'));
}

TEST(StatusMessage, ShowStatusWithoutTextDrawsTheCurrentMessage) {
  g_Drawn.clear();
  SetStatusDrawer(&RecordDrawing);
  ShowStatus("Missing Patch: GM.DRUMKIT");
  ShowStatus(nullptr);
  DrawStatusText("Working", kStatusCentred, kStatusY, 0);
  SetStatusDrawer(nullptr);
  EXPECT_EQ(g_Drawn, (std::vector<std::string>{"Missing Patch: GM.DRUMKIT/", "Working/"}));
}
