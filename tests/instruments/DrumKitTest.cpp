// The drum machine heard through Render: pads by pitch class, gains, steps,
// restarts, clipping, pad loading and the kit body.
#include "instruments/DrumKit.h"

#include <gtest/gtest.h>

#include "instruments/SampleFileDialog.h"
#include "platform/BinaryFile.h"
#include "platform/MessageBox.h"
#include "support/WavBuilder.h"
#include "ui/Widget.h"

namespace {

// A pad sound of `length` samples, all `level`, at `rate`.
void FillPad(CDrumKit& kit, int pad, unsigned length, int16_t level, int rate = 44100) {
  // A failing ASSERT_TRUE below returns from this helper only: it keeps std::fill off a missing
  // buffer, but the calling test carries on with an unfilled pad.
  CSample& s = kit.m_PadSample[pad];
  ASSERT_TRUE(s.CreateSilent(length));
  std::fill(s.m_Data, s.m_Data + length, level);
  s.m_Rate = rate;
}

// The buffer starts at 12345, so samples that Render leaves unwritten stand out as wrong values
// and count as sounding.
std::vector<int32_t> RenderBlock(CDrumKit& kit, unsigned count) {
  std::vector<int32_t> out(count, 12345);
  EXPECT_TRUE(kit.Render(out.data(), count));
  return out;
}

int SoundingSamples(const std::vector<int32_t>& block) {
  return static_cast<int>(std::count_if(block.begin(), block.end(), [](int32_t v) { return v != 0; }));
}

}  // namespace

// The pad is the note's distance from 69 modulo 12, wrapped upwards for lower notes. NoteOn
// returns the pad number plus one, or 0 for an empty pad. Note 60 is 9 below 69, so it lands on
// pad 3 and returns 4.
TEST(DrumKit, AnyOctaveOfAPitchClassPlaysItsPad) {
  struct Case {
    int note, result;
  };
  const Case cases[] = {{57, 1}, {69, 1}, {81, 1}, {60, 4}, {36, 4}, {68, 12}, {-3, 1}, {62, 0}};
  CDrumKit kit;
  FillPad(kit, 0, 10, 100);
  FillPad(kit, 3, 10, 100);
  FillPad(kit, 11, 10, 100);
  for (const Case& c : cases) EXPECT_EQ(kit.NoteOn(c.note, 64), c.result) << c.note;
  EXPECT_EQ(kit.m_PadVoice[5].m_Active, false);  // note 62 -> pad 5 holds nothing
}

// The gain is volume * velocity / 64, with 64 as unity: 128 * 127 / 64 = 254. A velocity of 256 +
// 64 acts as 64, its low byte.
TEST(DrumKit, GainIsVolumeTimesVelocity) {
  struct Case {
    int volume, velocity, gain;
  };
  const Case cases[] = {{64, 64, 64}, {64, 32, 32}, {128, 127, 254}, {0, 127, 0}, {64, 256 + 64, 64}};
  for (const Case& c : cases) {
    CDrumKit kit;
    FillPad(kit, 0, 100, 1000);
    kit.m_PadVolume[0] = static_cast<uint8_t>(c.volume);
    kit.NoteOn(69, c.velocity);
    EXPECT_EQ(kit.m_PadVoice[0].m_Gain, c.gain);
    EXPECT_EQ(RenderBlock(kit, 4)[2], 1000 * c.gain / 64) << c.volume << "/" << c.velocity;
  }
}

// The step counts 256ths of a source sample per output sample. An octave up doubles it to 512, so
// 100 samples last 50; a 22050 Hz sound on a 44100 Hz output steps by 128 and lasts 200.
TEST(DrumKit, PitchAndRateSetTheStep) {
  struct Case {
    int pitch, rate, output, step, sounding;
  };
  const Case cases[] = {
      {0, 44100, 44100, 256, 100},  {12, 44100, 44100, 512, 50}, {-12, 44100, 44100, 128, 200},
      {0, 22050, 44100, 128, 200},  {0, 44100, 22050, 512, 50},
  };
  for (const Case& c : cases) {
    CDrumKit kit;
    kit.SetSampleRate(c.output);
    FillPad(kit, 0, 100, 1000, c.rate);
    kit.m_PadPitch[0] = static_cast<int8_t>(c.pitch);
    kit.NoteOn(69, 64);
    EXPECT_EQ(kit.m_PadVoice[0].m_StepSize, c.step) << c.pitch << " " << c.rate;
    auto block = RenderBlock(kit, 300);
    EXPECT_EQ(SoundingSamples(block), c.sounding) << c.pitch << " " << c.rate;
    // m_Sounding still counts a pad that ended within the block just rendered; it drops to 0 with
    // the next block.
    EXPECT_EQ(kit.m_Sounding, 1);
    EXPECT_FALSE(kit.m_PadVoice[0].m_Active);
    RenderBlock(kit, 10);
    EXPECT_EQ(kit.m_Sounding, 0);
  }
}

TEST(DrumKit, AStrikeRestartsItsPadOnly) {
  CDrumKit kit;
  for (int pad : {0, 1}) {
    ASSERT_TRUE(kit.m_PadSample[pad].CreateSilent(1000));
    // Pad 0 is a ramp from 1 to 1000, so at unity gain a rendered value tells its position: after
    // 40 samples the next one is 41.
    for (int i = 0; i < 1000; ++i) kit.m_PadSample[pad].m_Data[i] = static_cast<int16_t>(pad ? 0 : i + 1);
  }
  kit.NoteOn(69, 64);
  RenderBlock(kit, 40);
  kit.NoteOn(70, 64);  // pad 1 (silent) does not move pad 0
  EXPECT_EQ(RenderBlock(kit, 1)[0], 41);
  kit.NoteOn(81, 64);  // pad 0 again: back to its start
  EXPECT_EQ(RenderBlock(kit, 2)[0], 1);
}

TEST(DrumKit, PadsSaturateInTheKitsOwnBuffer) {
  CDrumKit kit;
  FillPad(kit, 0, 10, 30000);
  FillPad(kit, 1, 10, 30000);
  FillPad(kit, 2, 10, -30000);
  FillPad(kit, 3, 10, -30000);
  kit.NoteOn(69, 64);
  kit.NoteOn(70, 64);
  // The 10-sample pads end inside this 20-sample block, so the negative pair below starts alone.
  // 60000 clips to 32767 there, and -60000 to -32768.
  EXPECT_EQ(RenderBlock(kit, 20)[1], 32767);
  kit.NoteOn(71, 64);
  kit.NoteOn(72, 64);
  EXPECT_EQ(RenderBlock(kit, 20)[1], -32768);
  // Pad by pad: 30000 + 30000 clips to 32767 before the two negative pads.
  kit.NoteOn(69, 64);
  kit.NoteOn(70, 64);
  kit.NoteOn(71, 64);
  kit.NoteOn(72, 64);
  // The result is -27233. Summing the four pads before clipping would give 0, so this value pins
  // down both the pad order and the place of the clip.
  EXPECT_EQ(RenderBlock(kit, 4)[1], 32767 - 60000);
}

TEST(DrumKit, LoadingAPadSilencesEveryPadAndReportsAFailure) {
  CDrumKit kit;
  FillPad(kit, 0, 1000, 500);
  FillPad(kit, 1, 1000, 500);
  kit.m_PadSample[4].m_RootFreq = 220;
  kit.m_PadVolume[4] = 10;
  kit.m_PadPitch[4] = 3;
  kit.NoteOn(69, 64);
  kit.NoteOn(70, 64);
  std::vector<uint8_t> bytes = {0, 128, 255, 200};
  auto path = WriteTempFile("pad.wav", WavBuilder().Pcm(1, 22050, 8).Data8(bytes).Bytes());
  ASSERT_TRUE(kit.LoadPadSample(4, path.c_str()));
  // Pads 0 and 1 hold 1000 samples, so silence here means the load stopped them, not that they ran
  // out.
  EXPECT_EQ(SoundingSamples(RenderBlock(kit, 10)), 0);
  const CSample& s = kit.m_PadSample[4];
  EXPECT_EQ(s.m_Length, 4u);
  EXPECT_EQ(s.m_Data[0], -32768);  // converted to 16-bit
  EXPECT_EQ(s.m_Rate, 22050);
  EXPECT_EQ(s.m_RootFreq, 220);  // the pad's tuning stays
  EXPECT_EQ(kit.m_PadVolume[4], 64);
  EXPECT_EQ(kit.m_PadPitch[4], 3);

  ClearRecordedMessageBoxes();
  std::string missing = testing::TempDir() + "/missing.wav";
  EXPECT_FALSE(kit.LoadPadSample(4, missing.c_str()));
  // A failed load also removes the sound loaded before, so the pad ends up empty.
  EXPECT_FALSE(kit.m_PadSample[4].HasData());
  auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, missing);
  EXPECT_EQ(boxes[0].caption, "Drumkit: Load Error");
}

TEST(DrumKit, KitBodyRoundTripsWithEmptyPads) {
  CDrumKit kit;
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) {
    // The gaps include the last pad, so an empty pad must keep its place in the file. The other
    // pads differ in length, level and settings, which would expose a mixed-up order.
    if (pad == 2 || pad == 7 || pad == 11) continue;
    FillPad(kit, pad, 50 + pad, static_cast<int16_t>(100 * pad - 500), 22050 + pad);
    kit.m_PadVolume[pad] = static_cast<uint8_t>(10 * pad);
    kit.m_PadPitch[pad] = static_cast<int8_t>(pad - 6);
  }
  FILE* f = tmpfile();
  ASSERT_TRUE(kit.Save(f));
  rewind(f);
  CDrumKit back;
  FillPad(back, 7, 10, 1);  // an empty record empties the pad
  ASSERT_TRUE(back.Load(f));
  EXPECT_EQ(BytesLeft(f), 0u);
  fclose(f);
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) {
    const CSample& a = kit.m_PadSample[pad];
    const CSample& b = back.m_PadSample[pad];
    ASSERT_EQ(b.HasData(), a.HasData()) << pad;
    EXPECT_EQ(b.m_Length, a.m_Length);
    if (a.HasData()) {
      EXPECT_EQ(b.m_Data[a.m_Length - 1], a.m_Data[a.m_Length - 1]);
      EXPECT_EQ(b.m_Rate, a.m_Rate);
    }
    EXPECT_EQ(back.m_PadVolume[pad], kit.m_PadVolume[pad]);
    EXPECT_EQ(back.m_PadPitch[pad], kit.m_PadPitch[pad]);
  }
}

TEST(DrumKit, ABodyCutShortKeepsLaterPadsAndSettings) {
  CDrumKit source;
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) FillPad(source, pad, 20, 7);
  FILE* f = tmpfile();
  ASSERT_TRUE(source.Save(f));
  // Here a pad record is a 4-byte sample count, 20 samples of 2 bytes and 17 further bytes, 61 in
  // all. The short body stops 20 bytes into the record of pad 5.
  const long recordSize = 4 + 40 + 17;
  // Cut inside pad 5's samples; then a body whose pad 5 claims more samples
  // than the file holds.
  std::vector<uint8_t> bytes(recordSize * 5 + 20);
  rewind(f);
  ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
  std::vector<uint8_t> huge(bytes.begin(), bytes.begin() + recordSize * 5);
  WavBuilder::Append32(huge, 0x7FFFFFF0);
  huge.resize(huge.size() + 200, 0);
  for (const auto& body : {bytes, huge}) {
    CDrumKit kit;
    for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) {
      FillPad(kit, pad, 3, 99);
      kit.m_PadVolume[pad] = 5;
    }
    FILE* in = tmpfile();
    fwrite(body.data(), 1, body.size(), in);
    rewind(in);
    EXPECT_FALSE(kit.Load(in));
    fclose(in);
    for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) {
      EXPECT_EQ(kit.m_PadSample[pad].m_Length, pad < 5 ? 20u : 3u) << pad;
      // The volumes stay at 5 even for pads 0 to 4, whose sounds were replaced before the load
      // failed.
      EXPECT_EQ(kit.m_PadVolume[pad], 5);
    }
  }
}

namespace {

// Keeps the last style it was given, -1 meaning none yet. It serves both as a button bound to the
// kit and as the source of an event.
struct StyleProbe : CWidget {
  using CWidget::CWidget;
  void SetStyle(int style) override { m_Style = style; }
  int m_Style = -1;
};

// The chooser has no context argument, so the tests steer it and read its call count through these
// globals.
std::string g_ChosenPath;
CDrumKit* g_Reentered = nullptr;
int g_ChooserCalls = 0;
// Plays the user picking g_ChosenPath. With g_Reentered set it sends a Set for pad 1 from inside
// the dialog; if the kit acted on that, the chooser would be entered again and the count would
// pass 1.
bool ChooseForTest(const char* title, const char* ext, char* path, size_t size) {
  ++g_ChooserCalls;
  EXPECT_STREQ(title, "Load Sample");
  EXPECT_STREQ(ext, ".wav");
  if (g_Reentered) {  // a second "Set" while the dialog is open does nothing
    StyleProbe again(31, 0, 1);
    g_Reentered->HandleEvent(&again);
  }
  snprintf(path, size, "%s", g_ChosenPath.c_str());
  return true;
}

}  // namespace

TEST(DrumKit, PageSetsPadsAndShowsWhichHoldSounds) {
  CDrumKit kit;
  ParamDesc* page = nullptr;
  int count = 0;
  ASSERT_TRUE(kit.GetPage(&page, &count));
  ASSERT_EQ(count, 62);
  EXPECT_STREQ(kit.m_Name, "Edit Drumkit");
  EXPECT_STREQ(page[1].label, "A");
  // Ids are a base plus the pad number: 10 to strike, 30 to set, 50 to clear, 100 for volume, 124
  // for pitch. So page[12] is 10 + 11 = 21 and page[61] is 124 + 11 = 135.
  EXPECT_EQ(page[12].id, 21);
  EXPECT_EQ(page[12].y, 40 + 20 * 11);
  // Style 5 marks an empty pad and 6 one that holds a sound.
  EXPECT_EQ(page[1].extra, 5);
  EXPECT_EQ(page[13].id, 30);
  EXPECT_EQ(page[37].id, 0);
  EXPECT_STREQ(page[37].label, "Volume / Pitch");
  EXPECT_EQ(page[61].id, 135);

  StyleProbe buttons[CDrumKit::PAD_COUNT];
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) {
    buttons[pad].m_Id = 10 + pad;
    buttons[pad].m_Owner = &kit;  // as the page builder binds them
    kit.BindWidget(nullptr, &buttons[pad]);
  }
  g_ChosenPath = WriteTempFile("set.wav", WavBuilder().Pcm(1, 44100, 16).Data16({1000, 1000, 1000}).Bytes());
  g_Reentered = &kit;
  g_ChooserCalls = 0;
  SetSampleFileChooser(ChooseForTest);
  StyleProbe set(30 + 3, 0, 1);
  EXPECT_TRUE(kit.HandleEvent(&set));
  SetSampleFileChooser(nullptr);
  g_Reentered = nullptr;
  EXPECT_EQ(g_ChooserCalls, 1);
  EXPECT_TRUE(kit.m_PadSample[3].HasData());
  EXPECT_FALSE(kit.m_PadSample[4].HasData());
  EXPECT_EQ(buttons[3].m_Style, 6);
  EXPECT_EQ(buttons[4].m_Style, 5);

  StyleProbe volume(100 + 3, 0, -32.7f), pitch(124 + 3, 0, 7.9f);
  kit.HandleEvent(&volume);
  kit.HandleEvent(&pitch);
  // The volume widget is centred on 0, and 64 is added before truncation: -32.7 + 64 = 31.3 gives
  // 31, where truncating first would give 32.
  EXPECT_EQ(kit.m_PadVolume[3], 31);
  EXPECT_EQ(kit.m_PadPitch[3], 7);
  StyleProbe audition(10 + 3, 0, 1);  // pad 3 is "C"
  kit.HandleEvent(&audition);
  EXPECT_TRUE(kit.m_PadVoice[3].m_Active);
  ASSERT_TRUE(kit.GetPage(&page, &count));
  EXPECT_EQ(page[1 + 3].extra, 6);
  EXPECT_EQ(page[37 + 1 + 3].value, 31 - 64);
  EXPECT_EQ(page[37 + 13 + 3].value, 7);

  StyleProbe clear(50 + 3, 0, 1);
  kit.HandleEvent(&clear);
  EXPECT_FALSE(kit.m_PadSample[3].HasData());
  EXPECT_FALSE(kit.m_PadVoice[3].m_Active);
  EXPECT_EQ(buttons[3].m_Style, 5);
}

TEST(DrumKit, ControllerValuesForSetAndClearDoNothing) {
  CDrumKit kit;
  FillPad(kit, 3, 10, 100);
  g_ChooserCalls = 0;
  g_ChosenPath = WriteTempFile("replayed.wav", WavBuilder().Pcm(1, 44100, 16).Data16({5, 5}).Bytes());
  // A working chooser is in place so that a dialog opened by mistake would be counted and would
  // replace the 10 samples with 2.
  SetSampleFileChooser(ChooseForTest);
  for (int id : {30 + 3, 50 + 3}) {
    StyleProbe replayed(id, CONTROLLER_EVENT, 1);
    EXPECT_TRUE(kit.HandleEvent(&replayed));
  }
  SetSampleFileChooser(nullptr);
  EXPECT_EQ(g_ChooserCalls, 0);
  EXPECT_EQ(kit.m_PadSample[3].m_Length, 10u);
  // Plain settings still follow a controller lane.
  StyleProbe volume(100 + 3, CONTROLLER_EVENT, 10.0f);
  kit.HandleEvent(&volume);
  EXPECT_EQ(kit.m_PadVolume[3], 74);
}
