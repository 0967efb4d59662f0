// The instrument screen through the studio: choosing a channel's instrument,
// hearing it on the preview key, turning its knobs, tapping the drum pads and
// drawing the PadSynth's harmonics, heard in the captured audio.
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "instruments/Instrument.h"
#include "instruments/PadSynth.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "support/AudioMeasure.h"
#include "support/StudioHarness.h"
#include "ui/WidgetList.h"
#include "ui/WidgetSkins.h"

namespace {
namespace am = audio_measure;
constexpr double kRate = 44100.0;
constexpr int kScreenBarY = 312, kSubPageBarY = 295;
// Radio buttons of the type page, and the synthesizer's first page.
constexpr int kTypeX = 20, kClassicY = 60, kPadY = 80, kDrumY = 120;
constexpr int kOsc1SineX = 147, kOsc1Y = 90, kOsc2NoneX = 77, kOsc2Y = 197;
constexpr int kOctaveX = 148, kOctaveY = 130;

void ShowInstrumentView(CStudioHarness& studio, int view) {
  studio.Tap(48 * 2 + 24, kScreenBarY);
  studio.Tap(40 * view + 20, kSubPageBarY);
}

int ChannelType(CStudioHarness& studio, int channel) {
  return studio.OnStudio([channel] { return g_Studio.GetInstrumentType(channel); });
}

// What the preview key sounds: the left side of `seconds` of audio, taken
// after the note has passed the device's queue and its attack.
std::vector<double> Preview(CStudioHarness& studio, double seconds) {
  studio.KeyDown(VK_F4);
  const size_t from = studio.Audio().Count() + static_cast<size_t>(kRate * 0.3) * 2;
  std::vector<int16_t> audio = studio.Audio().Range(from, static_cast<size_t>(kRate * seconds) * 2);
  studio.KeyUp(VK_F4);
  return am::Side(audio, 0);
}
}  // namespace

TEST(InstrumentScreen, TheClassicSynthPreviewsAt441HzAndItsOctaveKnobRaisesItAnOctave) {
  CStudioHarness studio;
  ShowInstrumentView(studio, 0);
  std::vector<uint16_t> frame = studio.Refresh();
  EXPECT_GT(CStudioHarness::CountColour(frame, 10, 2, 120, 18, 255, 255, 255), 10) << "the \"Voice: 01\" title";
  studio.Tap(kTypeX, kClassicY);
  ASSERT_EQ(ChannelType(studio, 0), INSTRUMENT_POLYSYNTH);

  // The radio shows the on image of its column of "SMALLBUTTONS", "None" the off image.
  frame = studio.Refresh();
  auto sheetPixel = [&](bool on) {
    return studio.OnStudio([on] {
      CSurface& sheet = GetWidgetSkin(WidgetSkin::SmallButtons);
      const int w = sheet.m_Width / 12, h = sheet.m_Height / 2;
      return sheet.GetPixel(4 * w + w / 2, (on ? 0 : h) + h / 2);
    });
  };
  EXPECT_EQ(CStudioHarness::Pixel(frame, kTypeX, kClassicY), sheetPixel(true));
  EXPECT_EQ(CStudioHarness::Pixel(frame, kTypeX, 40), sheetPixel(false));

  // Its first page: a plain sine on OSC1 and nothing on OSC2.
  ShowInstrumentView(studio, 2);
  studio.Tap(kOsc1SineX, kOsc1Y);
  studio.Tap(kOsc2NoneX, kOsc2Y);
  const double base = am::Frequency(Preview(studio, 0.5), kRate);
  EXPECT_NEAR(base, 441.0, 1.0) << "note 69 from the synthesizer's tables";

  // Twenty pixels to the right is one step of the seven octaves.
  studio.Drag(kOctaveX, kOctaveY, kOctaveX + 20, kOctaveY);
  EXPECT_EQ(studio.OnStudio([] { return static_cast<int>(g_Studio.CurrentWidgets()->ValueOf(6)); }), 1);
  EXPECT_NEAR(am::Frequency(Preview(studio, 0.5), kRate), 2 * base, 2.0);
}

TEST(InstrumentScreen, TheDrumMachinesPadSoundsWhenTapped) {
  CStudioHarness studio;
  ShowInstrumentView(studio, 0);
  studio.Tap(kTypeX, kDrumY);
  ASSERT_EQ(ChannelType(studio, 0), INSTRUMENT_DRUMKIT);
  ShowInstrumentView(studio, 2);
  const size_t from = studio.Audio().Count();
  studio.Tap(20, 40);  // pad "A"
  std::vector<double> heard = am::Side(studio.Audio().Range(from, static_cast<size_t>(kRate * 0.6) * 2), 0);
  EXPECT_GT(am::Peak(heard), 2000.0) << "the default kit's first pad";
}

TEST(InstrumentScreen, DrawingPadSynthHarmonicsRedrawsTheViewAndTheHeldPadKeepsSounding) {
  CStudioHarness studio;
  ShowInstrumentView(studio, 0);
  studio.Tap(kTypeX, kPadY);
  ASSERT_EQ(ChannelType(studio, 0), INSTRUMENT_PADSYNTH);
  ShowInstrumentView(studio, 2);
  // Harmonic 1 at 0.75: its marker moves off the middle row.
  studio.Tap(12, 218);
  auto harmonic = [&](int h) {
    return studio.OnStudio([h] { return static_cast<CPadSynth*>(g_Studio.GetInstrumentObject(0))->Harmonic(h); });
  };
  EXPECT_FLOAT_EQ(harmonic(1), 0.75f);
  std::vector<uint16_t> before = studio.Refresh();

  studio.KeyDown(VK_F4);
  const size_t from = studio.Audio().Count();
  // A stroke across harmonics 2..8 while the pad sounds.
  studio.Drag(17, 230, 66, 214, 12);
  std::vector<uint16_t> after = studio.Refresh();
  const size_t to = studio.Audio().Count() + static_cast<size_t>(kRate * 0.6) * 2;
  // Listened to before the key is let go: its release would soon be heard.
  std::vector<double> heard = am::Side(studio.Audio().Range(from, to - from), 0);
  studio.KeyUp(VK_F4);
  EXPECT_NE(harmonic(2), 0.0f);
  EXPECT_NE(harmonic(8), 0.0f);
  EXPECT_GT(CStudioHarness::ChangedPixels(before, after, 10, 208, 66, 274), 20) << "the markers moved";

  // From the note's start until after the stroke the pad never falls silent.
  const size_t start = static_cast<size_t>(kRate * 0.3);  // past the device's queue and the attack
  ASSERT_GT(heard.size(), start + 1000);
  EXPECT_GT(am::Rms(heard, start), 100.0);
  EXPECT_LT(am::LongestQuietRun(heard, 2.0, start), static_cast<size_t>(kRate * 0.005))
      << "no gap while the table is rebuilt";
}

TEST(InstrumentScreen, ThePreviewKeySoundsOnTheMixerAndReleasesTheChannelItSoundedOn) {
  CStudioHarness studio;
  studio.OnStudio([] {
    g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
    g_Studio.SetInstrumentType(1, INSTRUMENT_POLYSYNTH);
  });
  studio.Tap(48 * 3 + 24, kScreenBarY);
  auto level = [&](int channel) { return studio.OnStudio([channel] { return g_Engine.GetLevel(channel); }); };
  studio.KeyDown(VK_F4);
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return level(0) > 0; }, 3000)) << "the preview sounds on channel 1";
  // The cursor moves on while the key is held; the release still reaches channel 1.
  studio.Key(VK_DOWN);
  ASSERT_EQ(studio.OnStudio([] { return g_CurrentChannel; }), 1);
  studio.KeyUp(VK_F4);
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return level(0) == 0; }, 8000)) << "its note was released";
  EXPECT_EQ(level(1), 0) << "nothing sounded on channel 2";
}

TEST(InstrumentScreen, TheSamplersFirstPageShowsItsWaveformDisplay) {
  CStudioHarness studio;
  ShowInstrumentView(studio, 0);
  studio.Tap(kTypeX, 100);  // "Sampler"
  ASSERT_EQ(ChannelType(studio, 0), INSTRUMENT_SAMPLER);
  ShowInstrumentView(studio, 2);
  std::vector<uint16_t> frame = studio.Refresh();
  // 220 x 65 at (9, 208): filled (0, 48, 48), bordered in black.
  EXPECT_TRUE(studio.PixelIs(frame, 100, 240, 0, 48, 48));
  EXPECT_TRUE(studio.PixelIs(frame, 9, 240, 0, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 228, 240, 0, 0, 0));
  EXPECT_TRUE(studio.PixelIs(frame, 100, 208, 0, 0, 0));
  // Other views leave it out.
  ShowInstrumentView(studio, 3);
  frame = studio.Refresh();
  EXPECT_EQ(CStudioHarness::CountColour(frame, 9, 208, 229, 273, 0, 48, 48), 0);
}
