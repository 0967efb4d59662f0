// Files dropped on the window: a song or a MIDI file opens, a WAV dropped on
// a sampler's page becomes its sample, anything else says "Load Error" and
// leaves the song as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instruments/Instrument.h"
#include "instruments/Sampler.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "support/WavBuilder.h"
#include "ui/MessagePopup.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
std::string WriteWav(const std::string& path, size_t frames) {
  std::vector<int16_t> samples(frames);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 100) * 200 - 10000);
  std::vector<uint8_t> bytes = WavBuilder().Pcm(1, 44100, 16).Data16(samples).Bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string SongPath(CStudioHarness& studio) {
  return studio.OnStudio([] { return std::string(g_SongPath); });
}

void TapPopupButton(CStudioHarness& studio, const char* title, const char* menu, int index) {
  CMessagePopup layout;
  ASSERT_TRUE(layout.Layout(240, 320, title, menu));
  const PushButton& button = layout.Buttons().Button(index);
  studio.Tap((button.m_Left + button.m_Right) / 2, (button.m_Top + button.m_Bottom) / 2);
}

void Drop(CStudioHarness& studio, const std::string& path) {
  studio.Window().InjectDrop(path.c_str());
  studio.Settle();
  studio.Settle();  // the drop's own message, then what it posted
}
}  // namespace

TEST(StudioDroppedFiles, ASongOrMidiOpensAWavOnTheSamplersPageBecomesItsSample) {
  CStudioHarness studio;
  const std::string outside = studio.Folder() + "/elsewhere";
  fs::create_directories(outside);
  fs::copy_file(studio.Folder() + "/songs/jingle.song", outside + "/dropped.song");
  Drop(studio, outside + "/dropped.song");
  EXPECT_EQ(SongPath(studio), outside + "/dropped.song");
  EXPECT_EQ(studio.Window().Title(), "dropped.song - Quavrion");
  const int notes = studio.OnStudio([] { return midi.NoteCount(0) + midi.NoteCount(1) + midi.NoteCount(2); });
  ASSERT_GT(notes, 0);

  // Nothing to open: the song stays, whatever the file.
  const std::string wav = WriteWav(outside + "/kick.WAV", 2205);
  std::ofstream(outside + "/notes.txt") << "not a song";
  for (const std::string& path : {wav, outside + "/notes.txt", outside + "/missing.song"}) {
    Drop(studio, path);
    EXPECT_EQ(Status(studio), "Load Error") << path;
    EXPECT_EQ(SongPath(studio), outside + "/dropped.song") << path;
    EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0) + midi.NoteCount(1) + midi.NoteCount(2); }), notes);
  }

  // On the sampler's page the WAV is its sample, as one step to take back.
  ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(g_CurrentChannel, INSTRUMENT_SAMPLER); }));
  ShowScreen(studio, 3);
  ShowInstrumentView(studio, 2);
  Drop(studio, wav);
  EXPECT_EQ(Status(studio), "Sample Loaded");
  auto sampleLength = [&] {
    return studio.OnStudio([] {
      return static_cast<int>(static_cast<CSampler*>(g_Studio.GetInstrumentObject(g_CurrentChannel))->m_Sample.m_Length);
    });
  };
  EXPECT_EQ(sampleLength(), 2205);
  EXPECT_EQ(SongPath(studio), outside + "/dropped.song");
  studio.OnStudio([] { g_Studio.m_History.Undo(); });
  EXPECT_NE(sampleLength(), 2205) << "the sample load is a step";
}

// A song dropped on unsaved changes asks first: Cancel keeps the work,
// Discard opens the dropped song.
TEST(StudioDroppedFiles, ASongDroppedOnUnsavedChangesAsksFirst) {
  CStudioHarness studio;
  const std::string dropped = studio.Folder() + "/songs/jingle.song";
  studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(0, 60, 0, 100, 0); });
  const std::string before = SongPath(studio);
  studio.Window().InjectDrop(dropped.c_str());
  studio.Settle();
  TapPopupButton(studio, "Song Not Saved", "01Save,02Discard,03Cancel", 2);
  EXPECT_EQ(SongPath(studio), before) << "cancelled: the song stays";
  EXPECT_TRUE(studio.OnStudio([] { return g_Studio.m_History.Unsaved(); }));
  studio.Window().InjectDrop(dropped.c_str());
  studio.Settle();
  TapPopupButton(studio, "Song Not Saved", "01Save,02Discard,03Cancel", 1);
  EXPECT_EQ(SongPath(studio), dropped);
  EXPECT_FALSE(studio.OnStudio([] { return g_Studio.m_History.Unsaved(); }));
}
