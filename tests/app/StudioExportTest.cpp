// Exports from the file screen's save view as a musician makes them: the
// song to WAV, its stems, and a MIDI file, each the same as the command line
// gives for the song, with the song, its path and its playback as they were
// before, and nothing left behind by an export that was cancelled or failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MidiExportCommand.h"
#include "app/RenderCommand.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/AtomicFile.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"
#include "ui/FileDialog.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
constexpr int kExportWavY = 210, kExportStemsY = 230, kExportMidiY = 250, kExportX = 25;

// The song as the song file writes it with every chunk: what the studio holds.
std::vector<char> SongBytes(CStudioHarness& studio) {
  const std::string path = studio.Folder() + "/probe.bin";
  EXPECT_TRUE(studio.OnStudio([&] {
    CSongFile song(midi, &clipboard, g_Transport, g_Engine, g_Studio, &g_Sequencer);
    return song.SaveSong(path.c_str(), SAVE_ALL);
  }));
  std::vector<char> bytes = ReadAll(path);
  fs::remove(path);
  return bytes;
}

std::string SongPath(CStudioHarness& studio) {
  return studio.OnStudio([] { return std::string(g_SongPath); });
}

// Presses an export button and names the file in the save dialog.
void Export(CStudioHarness& studio, int buttonY, const char* name) {
  ShowScreen(studio, 5);
  ShowFileView(studio, 1);
  studio.Tap(kExportX, buttonY);
  studio.Type(name);
  studio.Key(VK_RETURN);
}

int RunCommand(int (*command)(int, const char* const*, FILE*), std::vector<std::string> args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  FILE* messages = tmpfile();
  const int code = command(static_cast<int>(argv.size()), argv.data(), messages);
  fclose(messages);
  return code;
}

std::vector<std::string> WavFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".wav") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Outside the studio's folder, which goes when it closes; of this process
// alone, as other runs may share the machine.
std::string Scratch(const std::string& name) {
  return testing::TempDir() + "/studio-export-" + std::to_string(getpid()) + "-" + name;
}
std::string Demo() { return Scratch("demo.song"); }

class StudioExport : public testing::Test {
protected:
  void SetUp() override {
    StudioHarnessOptions options;
    options.openFileInFolder = "songs/demo.song";
    m_Studio = std::make_unique<CStudioHarness>(options);
    m_Songs = m_Studio->Folder() + "/songs";
    fs::copy_file(m_Songs + "/demo.song", Demo(), fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove(Demo()); }

  // Closes the studio first: the command renders with the same engine.
  std::vector<char> Command(std::vector<std::string> args, const std::string& output) {
    m_Studio->Close();
    EXPECT_EQ(RunCommand(&RunRenderCommand, args), RENDER_EXIT_OK);
    return ReadAll(output);
  }

  std::unique_ptr<CStudioHarness> m_Studio;
  std::string m_Songs;
};
}  // namespace

TEST_F(StudioExport, WavIsTheCommandsRenderAndThePlayingSongCarriesOn) {
  CStudioHarness& studio = *m_Studio;
  const std::vector<char> song = SongBytes(studio);
  const std::string path = SongPath(studio);
  Export(studio, kExportWavY, "mine");
  EXPECT_EQ(Status(studio), "WAV Exported");
  EXPECT_EQ(SongBytes(studio), song) << "the song came back whole";
  EXPECT_EQ(SongPath(studio), path);

  // Playback stops for an export and goes on after it. (Playing moves the
  // song's controllers, so the song is compared before.)
  studio.Key(VK_SPACE);
  Export(studio, kExportWavY, "playing");
  EXPECT_EQ(Status(studio), "WAV Exported");
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING) << "playback carries on";
  const size_t from = studio.Audio().Count();
  EXPECT_GT(Loudness(studio.Audio().Range(from, 44100)), 50.0) << "and is heard";
  studio.Key(VK_SPACE);

  const std::vector<char> exported = ReadAll(m_Songs + "/mine.wav");
  ASSERT_GT(exported.size(), 44u);
  const std::string command = Scratch("command.wav");
  EXPECT_EQ(Command({"quavrion-render", "--threads", "1", Demo(), command}, command), exported)
      << "the same bytes as quavrion-render";
  fs::remove(command);
}

TEST_F(StudioExport, TheNamesExtensionPicksTheFormatAsTheCommandsDoes) {
  CStudioHarness& studio = *m_Studio;
  struct Case {
    const char* typed;
    const char* file;  // what the export writes
    const char* status;
  } cases[] = {{"mine.flac", "mine.flac", "Audio Exported"},
               {"mine.ogg", "mine.ogg", "Audio Exported"},
               {"other.txt", "other.wav", "WAV Exported"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Export(studio, kExportWavY, c.typed);
    EXPECT_EQ(Status(studio), c.status);
    EXPECT_TRUE(fs::exists(m_Songs + "/" + c.file));
  }
  const std::vector<char> exported = ReadAll(m_Songs + "/mine.flac");
  m_Studio->Close();
  const std::string command = Scratch("command.flac");
  EXPECT_EQ(Command({"quavrion-render", "--threads", "1", Demo(), command}, command), exported);
  fs::remove(command);
}

TEST_F(StudioExport, StemsAreTheCommandsStems) {
  CStudioHarness& studio = *m_Studio;
  const std::vector<char> song = SongBytes(studio);
  Export(studio, kExportStemsY, "mine");
  EXPECT_EQ(Status(studio), "Stems Exported");
  EXPECT_EQ(SongBytes(studio), song);
  const std::vector<std::string> stems = WavFiles(m_Songs);
  ASSERT_FALSE(stems.empty());
  for (const std::string& name : stems) EXPECT_EQ(name.rfind("mine-", 0), 0u) << name;

  std::vector<std::vector<char>> bytes;
  for (const std::string& name : stems) bytes.push_back(ReadAll(m_Songs + "/" + name));
  const std::string folder = Scratch("stems");
  fs::remove_all(folder);
  m_Studio->Close();
  ASSERT_EQ(RunCommand(&RunRenderCommand, {"quavrion-render", "--threads", "1", "--stems", folder, Demo()}),
            RENDER_EXIT_OK);
  // The command names them after its input file.
  const std::vector<std::string> command = WavFiles(folder);
  ASSERT_EQ(command.size(), stems.size());
  for (size_t i = 0; i < stems.size(); ++i) {
    EXPECT_EQ(command[i].substr(fs::path(Demo()).stem().string().size()), stems[i].substr(4));
    EXPECT_EQ(ReadAll(folder + "/" + command[i]), bytes[i]) << stems[i];
  }
  fs::remove_all(folder);
}

TEST_F(StudioExport, MidiIsTheCommandsFile) {
  CStudioHarness& studio = *m_Studio;
  Export(studio, kExportMidiY, "mine");
  EXPECT_EQ(Status(studio), "MIDI Exported");
  const std::vector<char> exported = ReadAll(m_Songs + "/mine.mid");
  ASSERT_GT(exported.size(), 14u);
  const std::string command = Scratch("command.mid");
  m_Studio->Close();
  ASSERT_EQ(RunCommand(&RunMidiExportCommand, {"quavrion-midi", Demo(), command}), RENDER_EXIT_OK);
  EXPECT_EQ(ReadAll(command), exported);
  fs::remove(command);
}

TEST_F(StudioExport, EscCancelsAndAFailureSaysSoBothLeavingNoFileAndTheSong) {
  CStudioHarness& studio = *m_Studio;
  const std::vector<char> song = SongBytes(studio);
  ShowScreen(studio, 5);
  ShowFileView(studio, 1);
  studio.Tap(kExportX, kExportWavY);
  studio.Type("mine");
  // Esc is waiting before the render starts: its first look at the input stops it.
  studio.Window().InjectKey(VK_RETURN, true);
  studio.Window().InjectKey(VK_RETURN, false);
  studio.Window().InjectKey(VK_ESCAPE, true);
  studio.Window().InjectKey(VK_ESCAPE, false);
  studio.Settle();
  EXPECT_EQ(Status(studio), "Export Cancelled");
  EXPECT_FALSE(fs::exists(m_Songs + "/mine.wav"));
  EXPECT_EQ(SongBytes(studio), song);

  const std::string missing = studio.Folder() + "/no-such-folder/mine.wav";
  EXPECT_FALSE(studio.OnStudio([&] { return g_Studio.m_FilePages.Exports().WriteWav(missing); }));
  EXPECT_EQ(Status(studio), "Export Error: Not Found");
  EXPECT_EQ(SongBytes(studio), song);

  // A song that cannot be set aside is not taken out, and plays on.
  studio.Key(VK_SPACE);
  const std::string mine = m_Songs + "/mine.wav";
  EXPECT_FALSE(studio.OnStudio([&] {
    CAtomicFile::FailWritesAfterForTesting(100);
    const bool written = g_Studio.m_FilePages.Exports().WriteWav(mine);
    CAtomicFile::FailWritesAfterForTesting(-1);
    return written;
  }));
  EXPECT_EQ(Status(studio), "Export Error: Disk Full");
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_PLAYING);
  studio.Key(VK_SPACE);
  EXPECT_EQ(WavFiles(m_Songs), std::vector<std::string>());
}

// An import replaces the whole song, also what the old one set on the mixer:
// over a song with insert effects, a changed mixer, mutes and another metre,
// each mode's export is what quavrion-render makes of the MIDI file alone.
TEST_F(StudioExport, AnImportOverAChangedSongExportsAsTheCommandRendersTheFile) {
  const struct {
    const char* mode;
    int menuRow;  // of the import mode menu
    const char* flag;
  } modes[] = {{"by track", 1, nullptr}, {"by channel", 0, "--by-channel"}, {"General MIDI", 2, "--gm"}};
  const std::string mid = Scratch("mix.mid");
  fs::copy_file(std::string(QUAVRION_FIXTURES) + "/midi/mix.mid", mid, fs::copy_options::overwrite_existing);
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.mode);
    if (!m_Studio) {
      StudioHarnessOptions options;
      options.openFileInFolder = "songs/demo.song";
      m_Studio = std::make_unique<CStudioHarness>(options);
      m_Songs = m_Studio->Folder() + "/songs";
    }
    CStudioHarness& studio = *m_Studio;
    fs::copy_file(mid, studio.Folder() + "/mix.mid");
    studio.OnStudio([&] {
      SetFileDialogFolder(studio.Folder().c_str());
      for (int channel = 0; channel < 16; ++channel) {
        g_Studio.SetEffect(channel, 0, EFFECT_DELAY);
        g_Studio.SetEffect(channel, 1, EFFECT_DISTORTION);
        g_Engine.GetStrip(channel)->SetVolume(20);
        g_Engine.GetStrip(channel)->SetPan(-100);
        g_Engine.GetStrip(channel)->SetEffectLevel(0, 64);
      }
      g_Engine.SetMute(2, true);
      g_Engine.SetMasterVolume(60);
      g_Transport.SetBeatsPerBar(3);
      g_Transport.SetLoop(0, 96);
      g_Transport.SetLoopMode(true);
      g_Studio.m_History.MarkSaved();  // the import asks nothing
    });
    ShowScreen(studio, 5);
    ShowFileView(studio, 0);
    studio.Tap(176, kButtonRowY);  // Import: the mode menu
    const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
    studio.Tap(80, top + mode.menuRow * 16 + 8);
    studio.Type("mix.mid");
    studio.Key(VK_RETURN);
    ASSERT_EQ(Status(studio), "Import Complete");
    Export(studio, kExportWavY, "imported");
    ASSERT_EQ(Status(studio), "WAV Exported");
    const std::vector<char> exported = ReadAll(m_Songs + "/imported.wav");
    const std::string command = Scratch("command.wav");
    std::vector<std::string> args = {"quavrion-render", "--threads", "1"};
    if (mode.flag) args.push_back(mode.flag);
    args.insert(args.end(), {mid, command});
    EXPECT_TRUE(Command(args, command) == exported) << "the same bytes as quavrion-render";
    fs::remove(command);
    m_Studio.reset();
  }
  fs::remove(mid);
}
