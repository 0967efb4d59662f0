// The mixer screen through the studio: effect slots set from the popup and
// heard, the strip's volume and pan laws, the meters and needles against the
// captured peaks, the master mixer's columns, and a controller lane turning
// a knob while the song plays.
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "effects/Delay.h"
#include "instruments/Instrument.h"
#include "platform/InputMessages.h"
#include "screens/LevelMeter.h"
#include "screens/MixerScreen.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/AudioMeasure.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"
#include "ui/UiResources.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {
namespace am = audio_measure;
constexpr double kRate = 44100.0;
constexpr int kScreenBarY = 312, kSubPageBarY = 295;
constexpr size_t kBlockFrames = 178;
// What the device still holds when a change is mixed, plus the block itself.
constexpr size_t kLatencyFrames = (CAudioEngine::kBlockCount + 1) * kBlockFrames;
constexpr int kMenuRow = 16;

void ShowMixerView(CStudioHarness& studio, int view) {
  studio.Tap(48 * 3 + 24, kScreenBarY);
  studio.Tap(80 * (view == 1 ? 0 : view == 2 ? 1 : 2) + 40, kSubPageBarY);
}

// A held classic-synth note of a plain sine on channel 0.
void SineSynthOnChannel0(CStudioHarness& studio) {
  studio.OnStudio([] {
    g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
    CInstrument* synth = g_Studio.GetInstrumentObject(0);
    for (int id : {2, 9}) {  // OSC1 "Sine", OSC2 "None"
      CWidget on(id, 0, 1.0f);
      synth->HandleEvent(&on);
    }
  });
}

// Left and right RMS of `seconds` of audio, from the first block mixed after now.
std::pair<double, double> Levels(CStudioHarness& studio, double seconds = 0.2) {
  std::vector<int16_t> audio =
      studio.Audio().Range(studio.Audio().Count() + kLatencyFrames * 2, static_cast<size_t>(kRate * seconds) * 2);
  return {am::Rms(am::Side(audio, 0)), am::Rms(am::Side(audio, 1))};
}

// Picks entry `row` of the effect menu that a "Set" button opened.
void PickEffect(CStudioHarness& studio, int row) {
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  const int left = studio.OnStudio([] { return g_DropDownMenu.Left(); });
  studio.Tap(left + 20, top + row * kMenuRow + kMenuRow / 2);
}

// RMS of what follows a drum hit by 450..750 ms: a 512 ms echo, or nothing.
double EchoLevel(CStudioHarness& studio) {
  const size_t from = studio.Audio().Count();
  studio.Key(VK_F4);
  std::vector<double> heard = am::Side(studio.Audio().Range(from, static_cast<size_t>(kRate * 1.4) * 2), 0);
  size_t onset = 0;
  while (onset < heard.size() && std::fabs(heard[onset]) < 500) ++onset;
  EXPECT_LT(onset, heard.size()) << "the hit sounds";
  return am::Rms(heard, onset + static_cast<size_t>(kRate * 0.45), onset + static_cast<size_t>(kRate * 0.75));
}

// Lit segments of a channel meter in the frame.
int LitInFrame(const std::vector<uint16_t>& frame, int x, int y, int height) {
  struct Colour {
    int r, g, b;
  };
  const Colour colours[METER_SEGMENTS] = {{0, 255, 0},   {64, 255, 0},  {128, 255, 0}, {192, 255, 0}, {255, 255, 0},
                                          {255, 255, 0}, {255, 255, 0}, {255, 255, 0}, {255, 255, 0}, {255, 192, 0},
                                          {255, 128, 0}, {255, 64, 0},  {255, 0, 0}};
  int lit = 0;
  for (int s = 0; s < METER_SEGMENTS; ++s) {
    const int top = y + 12 * (height + 2) + 24 - s * (height + 2);
    lit += CStudioHarness::Pixel(frame, x + 1, top + height / 2) ==
           MakeColour(colours[s].r, colours[s].g, colours[s].b);
  }
  return lit;
}

// Whether a black pixel lies within a pixel of the needle's far end.
bool NeedleEndsAt(const std::vector<uint16_t>& frame, int pivotX, int pivotY, int angle) {
  const double radians = angle * 3.14159265358979 / 180.0;
  const int x = pivotX + static_cast<int>(std::lround(63 * std::cos(radians)));
  const int y = pivotY + static_cast<int>(std::lround(63 * std::sin(radians)));
  return CStudioHarness::CountColour(frame, x - 1, y - 1, x + 2, y + 2, 0, 0, 0) > 0;
}
}  // namespace

TEST(MixerScreen, SetPutsADelayInTheSlotThatEchoesClearRemovesItAndSettingAgainResetsIt) {
  CStudioHarness studio;
  studio.OnStudio([] { g_Studio.SetInstrumentType(0, INSTRUMENT_DRUMKIT); });
  ShowMixerView(studio, 2);
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_GT(CStudioHarness::CountColour(frame, 0, 120, 240, 160, 255, 255, 255), 20) << "\"No Channel Effects\"";
  const double dry = EchoLevel(studio);

  ShowMixerView(studio, 1);
  studio.Tap(80, 97);  // slot 1's "Set"
  PickEffect(studio, 0);  // "Delay"
  ASSERT_EQ(studio.OnStudio([] { return g_Studio.GetEffectType(0, 0); }), EFFECT_DELAY);
  const double echo = EchoLevel(studio);
  EXPECT_GT(echo, 4 * dry + 50) << "dry " << dry << ", with the delay " << echo;

  // The effects view shows its panel and page; the strip's slot knob its name.
  ShowMixerView(studio, 2);
  frame = studio.Refresh();
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.CurrentWidgets()->Count(); }), 3) << "frame, decay, feedback";
  const uint16_t panel = studio.OnStudio([] { return GetUiBitmap("EFFECT").GetPixel(200, 80); });
  EXPECT_EQ(CStudioHarness::Pixel(frame, 200, 80), panel) << "the panel at the top";
  EXPECT_TRUE(studio.PixelIs(frame, 200, 150, 32, 32, 32)) << "one panel only";

  // Setting a Delay again gives a new one with its defaults.
  ShowMixerView(studio, 1);
  studio.OnStudio([] {
    CWidget feedback(2, 0, 50.0f);
    g_Studio.GetEffectObject(0, 0)->HandleEvent(&feedback);
  });
  ASSERT_EQ(studio.OnStudio([] { return static_cast<CDelay*>(g_Studio.GetEffectObject(0, 0))->Feedback(); }), 50);
  studio.Tap(80, 97);
  PickEffect(studio, 0);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<CDelay*>(g_Studio.GetEffectObject(0, 0))->Feedback(); }), 32);

  studio.Tap(80, 115);  // "Clear"
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetEffectType(0, 0); }), EFFECT_NONE);
  EXPECT_LT(EchoLevel(studio), 4 * dry + 50);
}

TEST(MixerScreen, EffectsInTheLastTwoSlotsCloseUpIntoTheFirstTwoPanels) {
  CStudioHarness studio;
  studio.OnStudio([] {
    g_Studio.SetEffect(0, 1, EFFECT_DELAY);
    g_Studio.SetEffect(0, 2, EFFECT_CHORUS);
  });
  ShowMixerView(studio, 2);
  std::vector<uint16_t> frame = studio.Refresh();
  const uint16_t panel = studio.OnStudio([] { return GetUiBitmap("EFFECT").GetPixel(200, 80); });
  EXPECT_EQ(CStudioHarness::Pixel(frame, 200, 80), panel);
  EXPECT_EQ(CStudioHarness::Pixel(frame, 200, 94 + 80), panel) << "the second panel 94 pixels down";
  EXPECT_TRUE(studio.PixelIs(frame, 200, 2 * 94 + 20, 32, 32, 32)) << "no third panel";
  // The two page frames stand at 10 and 94 + 10.
  std::vector<int> frames = studio.OnStudio([] {
    std::vector<int> ys;
    CWidgetList* list = g_Studio.CurrentWidgets();
    for (int i = 0; i < list->Count(); ++i)
      if (list->At(i)->m_Flags & WIDGET_PANEL) ys.push_back(list->At(i)->m_Y);
    return ys;
  });
  EXPECT_EQ(frames, (std::vector<int>{10, 104}));
}

TEST(MixerScreen, TheVolumeSliderAndPanKnobFollowTheStripsLawsWithinABlock) {
  CStudioHarness studio;
  SineSynthOnChannel0(studio);
  ShowMixerView(studio, 1);
  studio.KeyDown(VK_F4);
  studio.Audio().Range(studio.Audio().Count(), static_cast<size_t>(kRate * 0.3) * 2);  // the attack
  auto [left, right] = Levels(studio);
  ASSERT_GT(left, 500.0);
  EXPECT_NEAR(left, right, left * 0.01) << "the centre gives each side half";

  // Hard right: the right side gets 255/256 of the whole, the left nothing.
  studio.Drag(32, 48, 140, 48);
  EXPECT_EQ(studio.OnStudio([] { return g_Engine.GetStrip(0)->GetPan(); }), 255);
  auto [panLeft, panRight] = Levels(studio);
  EXPECT_LT(panLeft, 1.0);
  EXPECT_NEAR(panRight, right * 2 * 255 / 256, right * 0.03);

  // The fader halfway down: the gain is volume x master / 64, in whole steps.
  const int gainBefore = studio.OnStudio([] { return g_Engine.GetStrip(0)->GetGain(); });
  studio.Drag(32, 131, 32, 184);
  const int gainAfter = studio.OnStudio([] { return g_Engine.GetStrip(0)->GetGain(); });
  ASSERT_LT(gainAfter, gainBefore);
  auto [quietLeft, quietRight] = Levels(studio);
  (void)quietLeft;
  EXPECT_NEAR(quietRight / panRight, double(gainAfter) / gainBefore, 0.03);
  studio.KeyUp(VK_F4);
}

TEST(MixerScreen, TheChannelMeterAndNeedlesFollowThePeaksAndFallBackWhenTheSoundStops) {
  CStudioHarness studio;
  SineSynthOnChannel0(studio);
  ShowMixerView(studio, 1);
  studio.KeyDown(VK_F4);
  // The captured peak is half the strip's at the centre pan.
  std::vector<int16_t> audio = studio.Audio().Range(studio.Audio().Count() + static_cast<size_t>(kRate * 0.4) * 2,
                                                    static_cast<size_t>(kRate * 0.1) * 2);
  const int capturedPeak = static_cast<int>(2 * am::Peak(am::Side(audio, 0)));
  std::vector<uint16_t> frame = studio.Refresh();
  const int lit = LitInFrame(frame, CMixerScreen::kChannelMeterX, CMixerScreen::kChannelMeterY,
                             CMixerScreen::kChannelMeterHeight);
  EXPECT_GE(lit, 3);
  EXPECT_NEAR(lit, LitSegments(capturedPeak), 1) << "captured peak " << capturedPeak;

  ShowMixerView(studio, 3);
  frame = studio.Refresh();
  const unsigned left = studio.OnStudio([] { return g_Engine.GetMeterLeft(); });
  EXPECT_GT(NeedleAngle(left), 225);
  EXPECT_TRUE(NeedleEndsAt(frame, CMixerScreen::kLeftPivotX, CMixerScreen::kPivotY, NeedleAngle(left)));
  EXPECT_NEAR(LitInFrame(frame, CMixerScreen::kColumnMeterX, CMixerScreen::kColumnMeterY,
                         CMixerScreen::kColumnMeterHeight),
              lit, 1)
      << "the first column's meter";

  studio.KeyUp(VK_F4);
  ASSERT_TRUE(CStudioHarness::WaitUntil(
      [&] { return studio.OnStudio([] { return g_Engine.GetLevel(0) == 0 && g_Engine.GetMeterLeft() < 4; }); }, 8000));
  frame = studio.Refresh();
  EXPECT_EQ(LitInFrame(frame, CMixerScreen::kColumnMeterX, CMixerScreen::kColumnMeterY,
                       CMixerScreen::kColumnMeterHeight),
            0);
  EXPECT_TRUE(NeedleEndsAt(frame, CMixerScreen::kRightPivotX, CMixerScreen::kPivotY, 225)) << "back at silence";
  ShowMixerView(studio, 1);
  frame = studio.Refresh();
  EXPECT_EQ(LitInFrame(frame, CMixerScreen::kChannelMeterX, CMixerScreen::kChannelMeterY,
                       CMixerScreen::kChannelMeterHeight),
            0);
}

TEST(MixerScreen, TheMasterMixerScrollsItsColumnsAndShowsTheMasterPastTheLastChannel) {
  CStudioHarness studio;
  ShowMixerView(studio, 3);
  auto column = [&](int k) {
    return studio.OnStudio([k] {
      CWidgetList* list = g_Studio.CurrentWidgets();
      CWidget* pan = list->At(2 * k);
      CWidget* volume = list->At(2 * k + 1);
      return std::make_tuple(pan->IsHidden(), static_cast<CPageOwner*>(volume->m_Owner) ==
                                                  static_cast<CPageOwner*>(&g_Engine),
                             volume->m_Owner == g_Engine.GetStrip(g_Studio.m_FirstMixerChannel + k));
    });
  };
  EXPECT_EQ(column(5), std::make_tuple(false, false, true));
  // The scroll bar (0..11 over 240 pixels) dragged to its right end.
  studio.Drag(5, 276, 239, 276);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FirstMixerChannel; }), 11);
  EXPECT_EQ(column(4), std::make_tuple(false, false, true)) << "channel 16";
  EXPECT_EQ(column(5), std::make_tuple(true, true, false)) << "the master's column";
  // Its fader sets the master volume.
  studio.Drag(19 + 5 * 40, 193, 19 + 5 * 40, 120);
  EXPECT_GT(studio.OnStudio([] { return g_Engine.GetMasterVolume(); }), CAudioEngine::kDefaultMasterVolume);
}

TEST(MixerScreen, AControllerLaneTurnsThePanKnobOnScreenWhileTheSongPlays) {
  CStudioHarness studio;
  studio.OnStudio([] {
    g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
    // Pan hard left at the start, hard right after 300 ms.
    midi.SetController(0, 2, TARGET_STRIP, 0, 0);
    midi.SetController(0, 2, TARGET_STRIP, 300, 64);
    g_Transport.ApplySongEnd(3000);
  });
  ShowMixerView(studio, 1);
  auto knob = [&] { return studio.OnStudio([] { return g_Studio.CurrentWidgets()->ValueOf(2); }); };
  std::vector<uint16_t> centre = studio.Refresh();
  studio.Key(VK_RETURN);
  ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return knob() == -128.0f; }, 3000)) << knob();
  std::vector<uint16_t> leftFrame = studio.Refresh();
  ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return knob() == 127.0f; }, 3000)) << knob();
  std::vector<uint16_t> rightFrame = studio.Refresh();
  studio.Key(VK_RETURN);
  // The knob's own square (the pan knob at (32, 48)) shows each value.
  EXPECT_GT(CStudioHarness::ChangedPixels(centre, leftFrame, 22, 38, 43, 59), 5);
  EXPECT_GT(CStudioHarness::ChangedPixels(leftFrame, rightFrame, 22, 38, 43, 59), 5);
}
