// Songs to Standard MIDI Files: read back by the studio's own import and by
// an outside reader (Debian's python3-mido).
#include "sequencer/SongMidiExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/MessageBox.h"
#include "support/MidoReader.h"
#include "sequencer/MidiFileWriter.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kStep = 54;  // ticks a step at 140 BPM

struct Note {
  int track, pitch, start, length, velocity;  // song ticks
  bool operator<(const Note& o) const {
    return std::tie(track, start, pitch, length) < std::tie(o.track, o.start, o.pitch, o.length);
  }
};

std::vector<Note> NotesOf(const CTrackSet& song) {
  std::vector<Note> notes;
  for (int t = 0; t < kTrackCount; ++t)
    for (int i = 0; i < song.NoteCount(t); ++i) {
      const NoteRecord* n = song.Note(t, i);
      notes.push_back({t, n->m_Pitch, static_cast<int>(n->m_Start), n->m_Length, n->m_Velocity});
    }
  std::sort(notes.begin(), notes.end());
  return notes;
}

std::string Describe(const std::vector<Note>& notes) {
  std::ostringstream out;
  for (const Note& n : notes)
    out << "  track " << n.track << " pitch " << n.pitch << " start " << n.start << " length " << n.length
        << " velocity " << n.velocity << "\n";
  return out.str();
}

class SongMidiExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(song.AllocateTracks(kStep));
    ASSERT_TRUE(imported.AllocateTracks(kStep));
    ASSERT_TRUE(clip.AllocateTracks(kStep));
    char pattern[] = "/tmp/songmidiXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/song.mid";
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }

  void Add(const Note& n) {
    ASSERT_NE(song.AddNote(n.track, n.pitch, n.start, n.start + n.length, n.velocity), nullptr);
    song.SortNotes(n.track);
  }

  // Exports `song` and imports the file by track into `imported`, as the
  // studio's "Import MIDI by Track" would.
  void RoundTrip(const MidiExportSettings& settings = MidiExportSettings()) {
    ASSERT_TRUE(CSongMidiExport(song, settings).Save(path));
    imported.ClearAll();
    transport.ApplyStartupDefaults();
    ASSERT_EQ(ImportMidi(path.c_str(), MIDI_IMPORT_BY_TRACK, imported, &clip, transport), 0);
    EXPECT_TRUE(RecordedMessageBoxes().empty()) << "the import was truncated";
  }

  CTrackSet song, imported, clip;
  CTransport transport;
  std::string folder, path;
};

// Each case: the song's notes, then what an import by track gives back.
// MIDI holds one sounding note per key and channel, so overlapping equal
// pitches are cut where the next starts; velocities double on the way out
// and halve on the way in (0 is written as 1, which halves back to 0).
TEST_F(SongMidiExportTest, ImportByTrackGivesBackTheNotes) {
  struct Case {
    const char* name;
    std::vector<Note> song, expected;
  };
  std::vector<Note> sixteen;
  for (int t = 0; t < kTrackCount; ++t) sixteen.push_back({t, 40 + t, t * kStep, 4 * kStep, 20 + t});
  const int songEnd = 384 * kStep;  // the start-up song end
  const Case cases[] = {
      {"notes at tick 0", {{0, 60, 0, 4 * kStep, 32}, {0, 64, 0, kStep, 40}},
       {{0, 60, 0, 4 * kStep, 32}, {0, 64, 0, kStep, 40}}},
      {"overlapping equal pitches", {{2, 64, 0, 8 * kStep, 30}, {2, 64, 4 * kStep, 8 * kStep, 31}},
       {{2, 64, 0, 4 * kStep, 30}, {2, 64, 4 * kStep, 8 * kStep, 31}}},
      {"equal pitches starting together", {{2, 64, 0, 4 * kStep, 30}, {2, 64, 0, 8 * kStep, 31}},
       {{2, 64, 0, 8 * kStep, 31}}},
      {"a note ending where the next starts", {{5, 50, 0, 2 * kStep, 30}, {5, 50, 2 * kStep, 2 * kStep, 31}},
       {{5, 50, 0, 2 * kStep, 30}, {5, 50, 2 * kStep, 2 * kStep, 31}}},
      {"notes at the song end",
       {{1, 70, songEnd - kStep, kStep, 20}, {1, 71, songEnd, 16 * kStep, 20}},
       {{1, 70, songEnd - kStep, kStep, 20}, {1, 71, songEnd, 16 * kStep, 20}}},
      {"velocities", {{3, 60, 0, kStep, 0}, {3, 61, 0, kStep, 1}, {3, 62, 0, kStep, 63}, {3, 63, 0, kStep, 64},
                      {3, 64, 0, kStep, 127}},
       {{3, 60, 0, kStep, 1}, {3, 61, 0, kStep, 1}, {3, 62, 0, kStep, 63}, {3, 63, 0, kStep, 64},
        {3, 64, 0, kStep, 64}}},
      {"a start between steps", {{4, 60, 100, 2 * kStep, 32}}, {{4, 60, 100, 2 * kStep, 32}}},
      {"16 tracks", sixteen, sixteen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    song.ClearAll();
    for (const Note& n : c.song) Add(n);
    RoundTrip();
    const std::vector<Note> got = NotesOf(imported);
    std::vector<Note> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got.size(), expected.size()) << Describe(got);
    for (size_t i = 0; i < got.size(); ++i) {
      // A start between steps comes back within a tick (steps are floats).
      EXPECT_NEAR(got[i].start, expected[i].start, 1) << Describe(got);
      EXPECT_EQ(std::tie(got[i].track, got[i].pitch, got[i].length, got[i].velocity),
                std::tie(expected[i].track, expected[i].pitch, expected[i].length, expected[i].velocity))
          << Describe(got);
    }
  }
}

TEST_F(SongMidiExportTest, TempoNamesAndBendsComeBack) {
  for (int tempo : {30, 99, 110, 140, 203, 500}) {
    SCOPED_TRACE(tempo);
    transport.ApplyStartupDefaults();
    transport.SetTempo(tempo);
    const int step = transport.m_TicksPerStep;
    song.ClearAll();
    song.SetResolution(step);
    Add({0, 60, 8 * step, 4 * step, 30});
    Add({6, 62, 0, step, 30});
    song.SetTrackName(6, "Bass line");
    song.SetTrackName(3, "Empty");  // a track without notes before the last one keeps its name
    for (int value : {0, 32, 64}) song.SetController(6, CSongMidiExport::kBendParam, TARGET_INSTRUMENT, value * step, value);
    song.SetController(6, 7, TARGET_INSTRUMENT, 0, 5);  // not a bend: stays in the studio
    MidiExportSettings settings;
    settings.tempo = tempo;
    RoundTrip(settings);
    EXPECT_EQ(transport.m_Tempo, tempo);
    ASSERT_EQ(imported.NoteCount(0), 1);
    EXPECT_EQ(imported.Note(0, 0)->m_Start, static_cast<uint32_t>(8 * transport.m_TicksPerStep));
    EXPECT_STREQ(imported.TrackName(6), "Bass line");
    EXPECT_STREQ(imported.TrackName(3), "Empty");
    ASSERT_EQ(imported.ControllerCount(6), 3);
    const int positions[] = {0, 32, 64};
    const int values[] = {0, 32, 63};  // the import's lane tops out at 63
    for (int i = 0; i < 3; ++i) {
      const ControllerRecord* point = imported.Controller(6, i);
      EXPECT_EQ(point->m_Param, CSongMidiExport::kBendParam);
      EXPECT_EQ(point->m_Position, positions[i]);
      EXPECT_EQ(point->m_Value, values[i]);
    }
  }
}

TEST_F(SongMidiExportTest, EachTrackHasItsOwnChannelAndDrumKitsChannel10) {
  struct Case {
    const char* name;
    std::vector<int> tracks, drums;
    std::vector<int> channels;  // per listed track
  };
  const Case cases[] = {
      {"drums on track 10", {0, 1, 9}, {9}, {0, 1, 9}},
      {"drums elsewhere, a melody on track 10", {0, 3, 9}, {3}, {0, 9, 3}},
      {"no drums, a melody on track 10", {0, 9}, {}, {0, 1}},
      {"two drum kits share channel 10", {2, 4, 9}, {2, 4}, {9, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    song.ClearAll();
    MidiExportSettings settings;
    for (int t : c.tracks) Add({t, 60, 0, kStep, 30});
    for (int t : c.drums) settings.drumTrack[t] = true;
    CSongMidiExport exporter(song, settings);
    for (size_t i = 0; i < c.tracks.size(); ++i) EXPECT_EQ(exporter.ChannelOf(c.tracks[i]), c.channels[i]);
  }
  // With sixteen melodic tracks no channel is free: track 10 keeps channel 10.
  song.ClearAll();
  for (int t = 0; t < kTrackCount; ++t) Add({t, 60, 0, kStep, 30});
  EXPECT_EQ(CSongMidiExport(song, MidiExportSettings()).ChannelOf(9), 9);
}

TEST_F(SongMidiExportTest, AnOutsideReaderSeesTheSong) {
  Add({0, 60, 0, 4 * kStep, 32});
  Add({0, 60, 2 * kStep, 4 * kStep, 20});  // overlaps: cut where the second starts
  Add({3, 36, 8 * kStep, kStep, 64});
  Add({9, 72, 16 * kStep, 8 * kStep, 10});
  song.SetTrackName(0, "Lead");
  song.SetTrackName(3, "Kit");
  song.SetController(9, CSongMidiExport::kBendParam, TARGET_INSTRUMENT, 16 * kStep, 48);
  MidiExportSettings settings;
  settings.beatsPerBar = 3;
  settings.drumTrack[3] = true;
  settings.program[0] = 81;
  settings.program[3] = 0;
  settings.program[5] = 33;  // no notes: no program either
  settings.songEnd = 96 * kStep;
  ASSERT_TRUE(CSongMidiExport(song, settings).Save(path));
  std::vector<std::string> lines;
  bool read = false;
  if (!ReadWithMido(path, &lines, &read)) GTEST_SKIP() << "python3-mido is not installed (scripts/packages.txt lists it)";
  EXPECT_TRUE(read) << "the reader failed on the file";
  // A quarter is 960 file ticks, a step 120. Track 3's drums take channel 9
  // (MIDI's channel 10), and track 9's melody takes channel 3 in exchange. The first track lasts
  // to the song end, so that a reader knows the song's length.
  const std::vector<std::string> expected = {
      "file 1 960 10",
      "track 0 Lead",
      "tempo 0 428571",
      "timesig 0 3 4 24 8",
      "program 0 0 0 81",
      "note 0 0 60 0 240 64",
      "note 0 0 60 240 720 40",
      "end 0 11520",
      "track 1 -", "end 1 0",
      "track 2 -", "end 2 0",
      "track 3 Kit",
      "program 3 9 0 0",
      "note 3 9 36 960 1080 127",
      "end 3 1080",
      "track 4 -", "end 4 0",
      "track 5 -", "end 5 0",
      "track 6 -", "end 6 0",
      "track 7 -", "end 7 0",
      "track 8 -", "end 8 0",
      "track 9 -",
      "bend 9 3 1920 4096",
      "note 9 3 72 1920 2880 20",
      "end 9 2880",
  };
  std::ostringstream all;
  for (const std::string& line : lines) all << line << "\n";
  EXPECT_EQ(lines, expected) << all.str();

}

TEST_F(SongMidiExportTest, ASongTooLongForTheFileLeavesNoFile) {
  // At 140 BPM a tick is 120 / 54 file ticks: this start needs a delta time
  // beyond the four bytes a MIDI file gives it.
  Add({0, 60, 130000000, kStep, 30});
  EXPECT_FALSE(CSongMidiExport(song, MidiExportSettings()).Save(path));
  struct stat info;
  EXPECT_NE(stat(path.c_str(), &info), 0);
  // A folder in the way is not replaced.
  song.ClearAll();
  Add({0, 60, 0, kStep, 30});
  EXPECT_FALSE(CSongMidiExport(song, MidiExportSettings()).Save(folder));
}

TEST(MidiFileWriterTest, WritesVariableLengthTimesAndRefusesTimeGoingBack) {
  CMidiFileWriter writer(1, 96);
  writer.BeginTrack();
  writer.NoteOn(0x3FFF, 2, 60, 100);   // delta 0x3FFF: two bytes
  writer.NoteOff(0x4000 + 0x3FFF, 2, 60, 0);  // delta 0x4000: three bytes
  writer.EndTrack(0x4000 + 0x3FFF);
  ASSERT_TRUE(writer.Ok());
  const std::vector<uint8_t> expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96,
      'M', 'T', 'r', 'k', 0, 0, 0, 15,
      0xFF, 0x7F, 0x92, 60, 100,
      0x81, 0x80, 0x00, 0x82, 60, 0,
      0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(writer.Bytes(), expected);

  CMidiFileWriter backwards(1, 96);
  backwards.BeginTrack();
  backwards.NoteOn(100, 0, 60, 100);
  backwards.NoteOff(99, 0, 60, 0);
  backwards.EndTrack(100);
  EXPECT_FALSE(backwards.Ok());
  EXPECT_FALSE(backwards.Save("/tmp/never-written.mid"));
}

}  // namespace
