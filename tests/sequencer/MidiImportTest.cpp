#include "sequencer/MidiImport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MidiBytes.h"
#include "platform/MessageBox.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

std::string Fixture(const char* name) { return std::string(QUAVRION_FIXTURES) + "/midi/" + name; }

// One note as the fixture writer listed it.
struct WrittenNote {
  int fileTrack, channel, pitch, start, end, velocity;
};

std::vector<WrittenNote> WrittenNotes(const char* name) {
  std::vector<WrittenNote> notes;
  std::ifstream in(Fixture(name));
  WrittenNote n;
  while (in >> n.fileTrack >> n.channel >> n.pitch >> n.start >> n.end >> n.velocity) notes.push_back(n);
  return notes;
}

class MidiImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(song.AllocateTracks(54));
    ASSERT_TRUE(clip.AllocateTracks(54));
    transport.ApplyStartupDefaults();  // 140 BPM, 54 ticks a step
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    for (const std::string& path : temporaries) unlink(path.c_str());
  }

  int Import(const std::string& path, int mode) {
    return ImportMidi(path.c_str(), mode, song, &clip, transport);
  }

  std::string Temporary(const Bytes& image) {
    char path[] = "/tmp/midiimportXXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
    close(fd);
    temporaries.push_back(path);
    return path;
  }

  // Checks that every written note is in `track` at the writer's time, in
  // song ticks, with half its velocity; `resolution` is the file's ticks a step.
  void ExpectNotes(const std::vector<WrittenNote>& written, int resolution, bool byChannel) {
    const int tps = transport.m_TicksPerStep;
    std::vector<int> seen(kTrackCount, 0);
    for (const WrittenNote& w : written) {
      const int track = byChannel ? w.channel : w.fileTrack;
      SCOPED_TRACE("track " + std::to_string(track) + " pitch " + std::to_string(w.pitch) +
                   " at " + std::to_string(w.start));
      bool found = false;
      for (int i = 0; i < song.NoteCount(track); ++i) {
        const NoteRecord* n = song.Note(track, i);
        if (n->m_Pitch != w.pitch || n->m_StartSteps != static_cast<float>(w.start) / resolution)
          continue;
        found = true;
        EXPECT_EQ(n->m_Start, static_cast<uint32_t>(static_cast<float>(w.start) / resolution * tps));
        EXPECT_EQ(n->m_LengthSteps, static_cast<float>((w.end - w.start) / resolution));
        EXPECT_EQ(n->m_Length, static_cast<int>(n->m_LengthSteps) * tps);
        EXPECT_EQ(n->m_Velocity, w.velocity / 2);
      }
      EXPECT_TRUE(found);
      ++seen[track];
    }
    for (int t = 0; t < kTrackCount; ++t) {
      EXPECT_EQ(song.NoteCount(t), seen[t]) << "track " << t;
      for (int i = 1; i < song.NoteCount(t); ++i)
        EXPECT_LE(song.Note(t, i - 1)->m_Start, song.Note(t, i)->m_Start);
    }
  }

  CTrackSet song, clip;
  CTransport transport;
  std::vector<std::string> temporaries;
};

}  // namespace

TEST_F(MidiImportTest, ByTrackPlacesNotesNamesBendsAndOpeningTempo) {
  ASSERT_EQ(Import(Fixture("by_track.mid"), MIDI_IMPORT_BY_TRACK), 0);
  // 600000 us a quarter at time 0 is 100 BPM; the later tempo is ignored.
  EXPECT_EQ(transport.m_Tempo, 100);
  EXPECT_EQ(transport.m_TicksPerStep, 75);
  EXPECT_EQ(song.m_Resolution, 75);
  EXPECT_EQ(clip.m_Resolution, 75);
  // Division 96: 12 file ticks a step, so the quarter note is 8 steps long
  // and the note ended by a velocity-0 note-on is an eighth.
  ExpectNotes(WrittenNotes("by_track.notes"), 12, false);
  ASSERT_EQ(song.NoteCount(1), 3);
  EXPECT_EQ(song.Note(1, 0)->m_LengthSteps, 8.0f);
  EXPECT_EQ(song.Note(1, 0)->m_Velocity, 50);
  EXPECT_EQ(song.Note(1, 1)->m_LengthSteps, 4.0f);
  // The conductor track's name does not name song track 0.
  EXPECT_EQ(song.TrackName(0), nullptr);
  EXPECT_STREQ(song.TrackName(1), "Piano");
  EXPECT_STREQ(song.TrackName(2), "Bass");
  // Bends of 0, -8192 and +8191 at 384, 480 and 576 file ticks.
  ASSERT_EQ(song.ControllerCount(1), 3);
  const int positions[] = {32, 40, 48};
  const int values[] = {32, 0, 63};
  for (int i = 0; i < 3; ++i) {
    const ControllerRecord* c = song.Controller(1, i);
    EXPECT_EQ(c->m_Position, positions[i]);
    EXPECT_EQ(c->m_Value, values[i]);
    EXPECT_EQ(c->m_Param, MIDI_IMPORT_BEND_PARAM);
    EXPECT_EQ(c->m_Target, TARGET_INSTRUMENT);
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(MidiImportTest, ByChannelPutsMidiChannelTenOnTrackNine) {
  ASSERT_EQ(Import(Fixture("by_channel.mid"), MIDI_IMPORT_BY_CHANNEL), 0);
  EXPECT_EQ(transport.m_Tempo, 120);
  EXPECT_EQ(transport.m_TicksPerStep, 63);
  ExpectNotes(WrittenNotes("by_channel.notes"), 60, true);
  EXPECT_EQ(song.NoteCount(9), 4);
  EXPECT_EQ(song.NoteCount(0), 4);
}

TEST_F(MidiImportTest, SeventeenTracksByTrackAreTruncatedWithAWarning) {
  ASSERT_EQ(Import(Fixture("seventeen_tracks.mid"), MIDI_IMPORT_BY_TRACK), 0);
  std::vector<WrittenNote> written = WrittenNotes("seventeen_tracks.notes");
  written.pop_back();  // file track 16 is not imported
  ExpectNotes(written, 12, false);
  const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Warning: File truncated (too many tracks)");
  EXPECT_EQ(boxes[0].caption, "Import Midi");
  // Still converted: the tempo stays the file's default of 120.
  EXPECT_EQ(transport.m_Tempo, 120);

  // By channel the same file fits: its 17th track plays on channel 1.
  song.ClearAll();
  ClearRecordedMessageBoxes();
  ASSERT_EQ(Import(Fixture("seventeen_tracks.mid"), MIDI_IMPORT_BY_CHANNEL), 0);
  ExpectNotes(WrittenNotes("seventeen_tracks.notes"), 12, true);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(MidiImportTest, NoteOffsSetLengthsAndOpenNotesKeepTheProvisionalOne) {
  const Bytes image = Cat({Header(0, 1, 96), Track(Cat({
      Ev(0, {0x90, 60, 100}),
      Ev(24, {0x80, 60, 0}),   // 2 steps
      Ev(72, {0x80, 60, 0}),   // a second note-off: 96 ticks, 8 steps
      Ev(0, {0x90, 62, 1}),    // velocity 1 halves to 0
      Ev(2, {0x80, 62, 0}),    // shorter than a step: one step
      Ev(0, {0x90, 64, 90}),   // never ended
      EndOfTrack()}))});
  ASSERT_EQ(Import(Temporary(image), MIDI_IMPORT_BY_TRACK), 0);
  ASSERT_EQ(song.NoteCount(0), 3);
  EXPECT_EQ(song.Note(0, 0)->m_LengthSteps, 8.0f);
  EXPECT_EQ(song.Note(0, 1)->m_LengthSteps, 1.0f);
  EXPECT_EQ(song.Note(0, 1)->m_Velocity, 0);
  EXPECT_EQ(song.Note(0, 2)->m_LengthSteps, static_cast<float>(1000 / 12));
}

TEST_F(MidiImportTest, DivisionsAndTemposWithoutMeaningGetPlayableValues) {
  struct Case {
    const char* what;
    int division;
    int tempoMicroseconds;  // at time 0; 0 writes a tempo of 0
    int quarterTicks;       // file ticks of the test's quarter note
    float expectedSteps;    // its length in steps
    int expectedTempo;
  } cases[] = {
      {"division 96", 96, 500000, 96, 8.0f, 120},
      {"division 4: times scaled to a whole step", 4, 1000000, 4, 8.0f, 60},
      {"division 0: one tick a step", 0, 500000, 8, 8.0f, 120},
      {"time code 25 fps x 48: 600 ticks a quarter at 120 BPM", 0xE730, 1000000, 600, 8.0f, 120},
      {"tempo 0 is ignored", 96, 0, 96, 8.0f, 120},
      {"tempo of 1 us is brought into range", 96, 1, 96, 8.0f, CTransport::kMaxTempo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    song.ClearAll();
    const uint32_t us = static_cast<uint32_t>(c.tempoMicroseconds);
    const Bytes image = Cat({Header(0, 1, c.division), Track(Cat({
        Ev(0, Meta(0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)})),
        Ev(0, {0x90, 60, 100}),
        Ev(static_cast<uint32_t>(c.quarterTicks), {0x80, 60, 0}),
        Ev(0, {0x90, 62, 100}),
        EndOfTrack()}))});
    ASSERT_EQ(Import(Temporary(image), MIDI_IMPORT_BY_TRACK), 0);
    EXPECT_EQ(transport.m_Tempo, c.expectedTempo);
    ASSERT_EQ(song.NoteCount(0), 2);
    EXPECT_EQ(song.Note(0, 0)->m_LengthSteps, c.expectedSteps);
    EXPECT_EQ(song.Note(0, 1)->m_StartSteps, c.expectedSteps);
    EXPECT_GE(song.Note(0, 0)->m_Length, 1);
  }
}

TEST_F(MidiImportTest, BrokenFilesFailButKeepWhatWasReadAtSongTimes) {
  const Bytes image = Cat({Header(0, 1, 96), Track(Cat({
      Ev(0, Meta(0x51, {0x0F, 0x42, 0x40})),  // 60 BPM: not applied to a broken file
      Ev(96, {0x90, 60, 100}),
      Ev(96, {0x80, 60, 0}),
      Ev(0, {0xF3, 0x01}),                    // a status no file may hold
      Ev(0, {0x90, 62, 100}),
  }))});
  ASSERT_EQ(Import(Temporary(image), MIDI_IMPORT_BY_CHANNEL), 1);
  EXPECT_EQ(transport.m_Tempo, 140);
  ASSERT_EQ(song.NoteCount(0), 1);
  EXPECT_EQ(song.m_Resolution, 54);
  EXPECT_EQ(song.Note(0, 0)->m_Start, 8u * 54);
  EXPECT_EQ(song.Note(0, 0)->m_Length, 8 * 54);
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  song.ClearAll();
  EXPECT_EQ(Import("/nonexistent/file.mid", MIDI_IMPORT_BY_TRACK), 1);
  EXPECT_EQ(Import(Fixture("by_track.mid"), 3), 1);
  EXPECT_EQ(song.NoteCount(1), 0);
}

TEST_F(MidiImportTest, BendsFromInterleavedTracksFormOneOrderedLane) {
  // Two file tracks bend channel 0 at alternating steps (12 ticks a step);
  // within a step the last bend read wins.
  const Bytes image = Cat({Header(1, 2, 96),
                           Track(Cat({Ev(0, {0xE0, 0, 0x40}), Ev(24, {0xE0, 0, 0x00}),
                                      Ev(1, {0xE0, 0x7F, 0x7F}), EndOfTrack()})),
                           Track(Cat({Ev(12, {0xE0, 0, 0x50}), Ev(24, {0xE0, 0, 0x60}),
                                      EndOfTrack()}))});
  ASSERT_EQ(Import(Temporary(image), MIDI_IMPORT_BY_CHANNEL), 0);
  ASSERT_EQ(song.ControllerCount(0), 4);
  const int positions[] = {0, 1, 2, 3};
  const int values[] = {32, 40, 63, 48};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(song.Controller(0, i)->m_Position, positions[i]);
    EXPECT_EQ(song.Controller(0, i)->m_Value, values[i]);
  }
}

// One note more than a song holds: the import stops at the limit and says so.
TEST_F(MidiImportTest, MoreNotesThanASongHoldsAreTruncatedWithAWarning) {
  const int notes = CTrackSet::kMaxSongNotes + 1;
  Bytes events = Ev(0, {0x90, 60, 100});
  events.reserve(static_cast<size_t>(notes) * 3 + 8);
  for (int i = 1; i < notes; ++i) events.insert(events.end(), {static_cast<uint8_t>(i % 2), 60, 100});  // running status
  events.insert(events.end(), {0, 0xFF, 0x2F, 0});
  ASSERT_EQ(Import(Temporary(Cat({Header(0, 1, 96), Track(events)})), MIDI_IMPORT_BY_TRACK), 0);
  EXPECT_EQ(song.TotalNotes(), CTrackSet::kMaxSongNotes);
  const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Warning: File truncated (too many notes)");
  for (int i = 1; i < song.NoteCount(0); i += 99991) EXPECT_LE(song.Note(0, i - 1)->m_Start, song.Note(0, i)->m_Start);
}
