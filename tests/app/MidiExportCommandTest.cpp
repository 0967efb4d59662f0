// quavrion-midi: the demo song through a MIDI file and back, and what bad
// input does to the command.
#include "app/MidiExportCommand.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/RenderCommand.h"
#include "audio/AudioEngine.h"
#include "platform/MessageBox.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/MidiImport.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/MidoReader.h"

namespace {

const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";
const std::string kDemo = kRepository + "/songs/demo.song";

struct Note {
  int track, start, pitch, length, velocity;
  bool operator<(const Note& o) const {
    return std::tie(track, start, pitch, length) < std::tie(o.track, o.start, o.pitch, o.length);
  }
};

std::vector<Note> NotesOf(const CTrackSet& song) {
  std::vector<Note> notes;
  for (int t = 0; t < kTrackCount; ++t)
    for (int i = 0; i < song.NoteCount(t); ++i) {
      const NoteRecord* n = song.Note(t, i);
      notes.push_back({t, static_cast<int>(n->m_Start), n->m_Pitch, n->m_Length, n->m_Velocity});
    }
  std::sort(notes.begin(), notes.end());
  return notes;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MidiExportCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    // The default drum kit comes from the repository's patches folder.
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
    char pattern[] = "/tmp/midiexportXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Dir = pattern;
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir);
    std::string command = "rm -rf '" + m_Dir + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

  // The demo song's notes as the studio loads it, with its tempo and ticks a step.
  static std::vector<Note> DemoNotes(int* tempo, int* step) {
    CChannelSlotTable slots;
    g_Transport.ApplyStartupDefaults();
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
    clipboard.AllocateTracks(g_Transport.m_TicksPerStep);
    const bool loaded =
        CSongFile(midi, &clipboard, g_Transport, g_Engine, slots, nullptr).LoadSongFromPath(kDemo.c_str());
    EXPECT_TRUE(loaded);
    std::vector<Note> notes = NotesOf(midi);
    *tempo = g_Transport.m_Tempo;
    *step = g_Transport.m_TicksPerStep;
    slots.RemoveAllInstruments();
    slots.RemoveAllEffects();
    midi.ClearAll();
    return notes;
  }

  // Runs the command; its messages land in m_Messages.
  int Run(std::vector<std::string> args) {
    std::vector<const char*> argv{"quavrion-midi"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    FILE* messages = tmpfile();
    int code = RunMidiExportCommand(static_cast<int>(argv.size()), argv.data(), messages);
    rewind(messages);
    m_Messages.clear();
    for (int c; (c = fgetc(messages)) != EOF;) m_Messages.push_back(static_cast<char>(c));
    fclose(messages);
    return code;
  }

  char m_SavedDir[sizeof g_ProgramDir] = {};
  std::string m_Dir;
  std::string m_Messages;
};

// The song as the studio loads it, next to the file imported by track.
TEST_F(MidiExportCommandTest, TheDemoSongComesBackFromItsMidiFile) {
  ASSERT_EQ(Run({kDemo, Path("demo.mid")}), RENDER_EXIT_OK) << m_Messages;

  int tempo = 0, step = 0;
  const std::vector<Note> song = DemoNotes(&tempo, &step);

  CTrackSet imported, clip;
  CTransport transport;
  transport.ApplyStartupDefaults();
  ASSERT_TRUE(imported.AllocateTracks(transport.m_TicksPerStep));
  ASSERT_TRUE(clip.AllocateTracks(transport.m_TicksPerStep));
  MidiImportSound sound;
  ASSERT_EQ(ImportMidi(Path("demo.mid").c_str(), MIDI_IMPORT_BY_TRACK, imported, &clip, transport, &sound), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  // Only the drum track (the demo's first) played on channel 10: the import
  // by track gives it the kit back.
  for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(sound.drumTrack[t], t == 0) << t;
  EXPECT_EQ(transport.m_Tempo, tempo);
  const std::vector<Note> back = NotesOf(imported);
  ASSERT_GT(song.size(), 100u);
  ASSERT_EQ(back.size(), song.size());
  for (size_t i = 0; i < song.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::tie(back[i].track, back[i].start, back[i].pitch, back[i].length),
              std::tie(song[i].track, song[i].start, song[i].pitch, song[i].length));
    // The file's 0..127 is the song's 0..64 doubled; the demo's louder notes
    // are written as 127, which the import halves, rounding up, to 64.
    EXPECT_EQ(back[i].velocity, std::min(song[i].velocity, 64));
  }
}

// The outside reader finds every note of the demo song, none left hanging,
// at the song's tempo.
TEST_F(MidiExportCommandTest, AnOutsideReaderFindsEveryNoteOfTheDemoSong) {
  ASSERT_EQ(Run({kDemo, Path("demo.mid")}), RENDER_EXIT_OK) << m_Messages;
  int tempo = 0, step = 0;
  const std::vector<Note> song = DemoNotes(&tempo, &step);

  std::vector<std::string> lines;
  bool read = false;
  if (!ReadWithMido(Path("demo.mid"), &lines, &read)) GTEST_SKIP() << "python3-mido is not installed";
  ASSERT_TRUE(read) << (lines.empty() ? "" : lines.back());
  std::vector<Note> seen;
  int tempos = 0;
  for (const std::string& line : lines) {
    int track, channel, pitch, start, end, velocity, time, microseconds;
    EXPECT_EQ(line.rfind("hanging", 0), std::string::npos) << line;
    if (std::sscanf(line.c_str(), "tempo %d %d", &time, &microseconds) == 2) {
      EXPECT_EQ(microseconds, 60000000 / tempo);
      ++tempos;
    }
    if (std::sscanf(line.c_str(), "note %d %d %d %d %d %d", &track, &channel, &pitch, &start, &end, &velocity) == 6)
      // 120 file ticks a step
      seen.push_back({track, start * step / 120, pitch, (end - start) * step / 120, velocity / 2});
  }
  EXPECT_EQ(tempos, 1);
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), song.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(std::tie(seen[i].track, seen[i].start, seen[i].pitch, seen[i].length),
              std::tie(song[i].track, song[i].start, song[i].pitch, song[i].length))
        << i;
}

// Every failure: one line, exit code 2, and no file left where the output
// was to go; a file already there stays as it was.
TEST_F(MidiExportCommandTest, BadInputSaysSoInOneLineAndLeavesNoOutput) {
  const std::string garbage = Path("garbage.song");
  std::ofstream(garbage) << "not a song at all";
  // A song file cut inside its notes: the transport chunk is whole, the rest is not.
  const std::string demo = ReadText(kDemo);
  const std::string cut = Path("cut.song");
  std::ofstream(cut, std::ios::binary) << demo.substr(0, 40);
  const std::string midiInput = Path("in.mid");
  ASSERT_EQ(Run({kDemo, midiInput}), RENDER_EXIT_OK);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const std::string existing = Path("existing.mid");
  std::ofstream(existing) << "keep me";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // must not appear (or must stay as it was)
  };
  const Case cases[] = {
      {"no arguments", {}, ""},
      {"one file", {kDemo}, ""},
      {"three files", {kDemo, Path("a.mid"), Path("b.mid")}, Path("a.mid")},
      {"an unknown option", {"--fast", kDemo, Path("a.mid")}, Path("a.mid")},
      {"a missing input", {Path("none.song"), existing}, existing},
      {"a MIDI file as input", {midiInput, Path("a.mid")}, Path("a.mid")},
      {"not a song", {garbage, Path("a.mid")}, Path("a.mid")},
      {"a song cut short", {cut, existing}, existing},
      {"a missing folder", {kDemo, Path("no/such/folder.mid")}, Path("no/such/folder.mid")},
      {"a folder as output", {kDemo, m_Dir}, ""},
      {"the input as output", {midiInput, midiInput}, ""},
      {"a FIFO as input", {Path("fifo"), Path("a.mid")}, Path("a.mid")},
      {"a FIFO as output", {kDemo, Path("fifo")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), RENDER_EXIT_BAD_INPUT);
    EXPECT_EQ(std::count(m_Messages.begin(), m_Messages.end(), '\n'), 1) << m_Messages;
    EXPECT_EQ(m_Messages.rfind("quavrion-midi: ", 0), 0u) << m_Messages;
    if (c.output == existing) {
      EXPECT_EQ(ReadText(existing), "keep me");
    } else if (!c.output.empty()) {
      EXPECT_FALSE(Exists(c.output));
    }
  }
  // Nothing half-written stays in the folder either.
  DIR* folder = opendir(m_Dir.c_str());
  ASSERT_NE(folder, nullptr);
  while (const dirent* entry = readdir(folder)) EXPECT_EQ(std::strstr(entry->d_name, ".tmp"), nullptr) << entry->d_name;
  closedir(folder);
}

}  // namespace
