// The song's playback from the start key and the transport toolbar, heard in
// the captured audio and seen in the position text and the buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/AudioEngine.h"
#include "screens/ScreenToolbars.h"
#include "sequencer/Transport.h"
#include "support/ClickTrack.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

namespace {
constexpr int kRate = 44100;
constexpr int kTransportY = 30;
int TransportX(int id) { return (id - 1) * 30 + 15; }

bool Pressed(CStudioHarness& studio, int id) {
  return studio.OnStudio([id] {
    CToolbar& bar = g_Studio.m_Toolbars.m_Transport;
    return bar.HasFlag(bar.FindButton(id), TOOLBAR_PRESSED);
  });
}

}  // namespace

TEST(StudioTransport, EnterPlaysTheMetronomeOnTheBeatsAccentedEachBarAndStops) {
  CStudioHarness studio;
  // "06Metronome", the options menu's sixth row.
  studio.Key(VK_F1);
  int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(60, top + 5 * 16 + 8);
  ASSERT_TRUE(studio.OnStudio([] { return g_Engine.IsMetronomeOn(); }));
  size_t from = studio.Audio().Count();
  studio.Key(VK_RETURN);
  EXPECT_TRUE(Pressed(studio, TRANSPORT_PLAY));
  // 140 BPM: a beat every 432 ms; five beats and a little.
  std::vector<int16_t> audio = studio.Audio().Range(from, size_t(kRate) * 2 * 23 / 10);
  std::string position = studio.OnStudio([] { return std::string(g_Transport.GetPositionText()); });
  EXPECT_NE(position, "1.0.00") << "the position text advances";
  studio.Key(VK_RETURN);
  EXPECT_FALSE(Pressed(studio, TRANSPORT_PLAY));
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_STOPPED);

  std::vector<CapturedClick> clicks = FindCapturedClicks(audio);
  ASSERT_GE(clicks.size(), 5u);
  // Over four beats the clicks keep the tempo to within a block or two; each
  // single beat may wander further on a loaded machine, where the real-time
  // device runs late now and then.
  const double beatFrames = 0.432 * kRate, blockFrames = 178;
  EXPECT_NEAR(double(clicks[4].frame - clicks[0].frame) / 4, beatFrames, 2 * blockFrames);
  for (size_t i = 1; i < 5; ++i)
    EXPECT_NEAR(double(clicks[i].frame - clicks[i - 1].frame), beatFrames, 12 * blockFrames) << "beat " << i;
  EXPECT_GT(clicks[0].peak, clicks[1].peak) << "the bar's first beat is accented";
  EXPECT_GT(clicks[4].peak, clicks[3].peak);
  EXPECT_NEAR(clicks[1].peak, clicks[2].peak, clicks[1].peak / 10);
}

TEST(StudioTransport, APlayButtonPopsUpWhenTheSongEndsByItself) {
  CStudioHarness studio;
  studio.OnStudio([] { g_Transport.ApplySongEnd(300); });
  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  EXPECT_TRUE(Pressed(studio, TRANSPORT_PLAY));
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return !Pressed(studio, TRANSPORT_PLAY); }, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150)) << "it plays to the end first";
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_STOPPED);
}

TEST(StudioTransport, ToolbarButtonsMoveThePosition) {
  CStudioHarness studio;
  const int songEnd = studio.OnStudio([] { return static_cast<int>(g_Transport.m_SongEnd); });
  auto position = [&] { return studio.OnStudio([] { return static_cast<int>(g_Transport.m_Position); }); };
  auto locate = [&](int ticks) { studio.OnStudio([ticks] { g_Transport.Locate(ticks); }); };

  studio.Tap(TransportX(TRANSPORT_LOOP), kTransportY);
  EXPECT_TRUE(studio.OnStudio([] { return static_cast<bool>(g_Transport.m_LoopMode); }));
  studio.Tap(TransportX(TRANSPORT_LOOP), kTransportY);
  EXPECT_FALSE(studio.OnStudio([] { return static_cast<bool>(g_Transport.m_LoopMode); }));

  locate(5000);
  studio.Tap(TransportX(TRANSPORT_RETURN), kTransportY);
  EXPECT_EQ(position(), 0);
  EXPECT_FALSE(Pressed(studio, TRANSPORT_RETURN));

  studio.Tap(TransportX(TRANSPORT_END), kTransportY);
  EXPECT_EQ(position(), songEnd);
  EXPECT_FALSE(Pressed(studio, TRANSPORT_END));

  // Rewind scrubs a step every 10 ms back to the start, then pops up.
  locate(20 * 54);
  studio.Tap(TransportX(TRANSPORT_REWIND), kTransportY);
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return position() == 0 && !Pressed(studio, TRANSPORT_REWIND); }, 3000));

  locate(songEnd - 20 * 54);
  studio.Tap(TransportX(TRANSPORT_FORWARD), kTransportY);
  EXPECT_TRUE(
      CStudioHarness::WaitUntil([&] { return position() >= songEnd && !Pressed(studio, TRANSPORT_FORWARD); }, 3000));

  // Play from the start, then stop: stopped, both released.
  locate(0);
  studio.Tap(TransportX(TRANSPORT_PLAY), kTransportY);
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING);
  studio.Tap(TransportX(TRANSPORT_STOP), kTransportY);
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_STOPPED);
  EXPECT_FALSE(Pressed(studio, TRANSPORT_PLAY));
  EXPECT_FALSE(Pressed(studio, TRANSPORT_STOP));
}
