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
        EXPECT_EQ(n->m_Velocity, (w.velocity + 1) / 2);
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
      Ev(0, {0x90, 62, 1}),    // velocity 1 halves, rounding up, to 1
      Ev(2, {0x80, 62, 0}),    // shorter than a step: one step
      Ev(0, {0x90, 64, 90}),   // never ended
      EndOfTrack()}))});
  ASSERT_EQ(Import(Temporary(image), MIDI_IMPORT_BY_TRACK), 0);
  ASSERT_EQ(song.NoteCount(0), 3);
  EXPECT_EQ(song.Note(0, 0)->m_LengthSteps, 8.0f);
  EXPECT_EQ(song.Note(0, 1)->m_LengthSteps, 1.0f);
  EXPECT_EQ(song.Note(0, 1)->m_Velocity, 1);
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
  EXPECT_EQ(Import(Fixture("by_track.mid"), MIDI_IMPORT_GENERAL_MIDI + 1), 1);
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

TEST_F(MidiImportTest, ByChannelLeavesControllersProgramsAndDrumNotesAlone) {
  for (const char* name : {"sustain", "drums", "mix"}) {
    SCOPED_TRACE(name);
    song.ClearAll();
    MidiImportSound sound;
    ASSERT_EQ(ImportMidi(Fixture((std::string(name) + ".mid").c_str()).c_str(), MIDI_IMPORT_BY_CHANNEL, song,
                         &clip, transport, &sound),
              0);
    ExpectNotes(WrittenNotes((std::string(name) + ".notes").c_str()), 60, true);
    for (int t = 0; t < kTrackCount; ++t) {
      EXPECT_EQ(song.ControllerCount(t), 0);
      EXPECT_EQ(sound.channel[t].volume, -1);
    }
  }
}

TEST_F(MidiImportTest, GeneralMidiShapesNotesByPedalExpressionAndDrumMap) {
  // File ticks (480 a quarter, 60 a step) and the song velocity expected.
  struct Case {
    const char* file;
    int track, pitch, start, end, velocity;
  } cases[] = {
      // The pedal holds each note to its release, or to the key's next strike.
      {"sustain.mid", 0, 60, 0, 720, 50},
      {"sustain.mid", 0, 64, 240, 960, 50},
      {"sustain.mid", 0, 67, 480, 960, 50},
      {"sustain.mid", 0, 60, 720, 960, 50},
      {"sustain.mid", 0, 72, 960, 1200, 50},
      // Expression 64 is about -12 dB: a quarter of the velocity; 121 resets it.
      {"sustain.mid", 0, 74, 1200, 1440, 13},
      {"sustain.mid", 0, 76, 1440, 1680, 50},
      {"chord.mid", 0, 60, 0, 960, 50},
      {"chord.mid", 0, 64, 0, 960, 50},
      {"chord.mid", 0, 67, 0, 960, 50},
      {"chord.mid", 0, 72, 960, 1440, 50},
      // Drum notes onto the kit's pads: each GM sound to the note of its kit sound.
      {"drums.mid", 9, 35, 0, 120, 50},     // bass drum 2
      {"drums.mid", 9, 36, 240, 360, 50},   // bass drum
      {"drums.mid", 9, 40, 480, 600, 50},   // side stick: the electric snare, not the crash
      {"drums.mid", 9, 38, 720, 840, 50},   // snare
      {"drums.mid", 9, 39, 960, 1080, 50},  // clap
      {"drums.mid", 9, 42, 1200, 1320, 50}, // closed hat
      {"drums.mid", 9, 44, 1440, 1560, 50}, // pedal hat
      {"drums.mid", 9, 46, 1680, 1800, 50}, // open hat
      {"drums.mid", 9, 49, 1920, 2040, 50}, // crash
      {"drums.mid", 9, 51, 2160, 2280, 50}, // ride
      {"drums.mid", 9, 41, 2400, 2520, 50}, // six toms on three pads, low to high
      {"drums.mid", 9, 41, 2640, 2760, 50},
      {"drums.mid", 9, 43, 2880, 3000, 50},
      {"drums.mid", 9, 43, 3120, 3240, 50},
      {"drums.mid", 9, 45, 3360, 3480, 50}, // hi-mid tom: a tom, not the kick
      {"drums.mid", 9, 45, 3600, 3720, 50}, // high tom: a tom, not the snare
      {"drums.mid", 9, 44, 3840, 3960, 50}, // cowbell
      {"drums.mid", 9, 49, 4080, 4200, 50}, // crash 2
      {"drums.mid", 9, 46, 4320, 4440, 50}, // open triangle
      {"drums.mid", 9, 90, 4560, 4680, 50}, // outside the drum map: as written
  };
  const char* loaded = "";
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " pitch " + std::to_string(c.pitch) + " at " + std::to_string(c.start));
    if (std::string(loaded) != c.file) {
      song.ClearAll();
      ASSERT_EQ(Import(Fixture(c.file), MIDI_IMPORT_GENERAL_MIDI), 0);
      loaded = c.file;
      index = 0;
    }
    ASSERT_LT(index, song.NoteCount(c.track));
    const NoteRecord* n = song.Note(c.track, index++);
    EXPECT_EQ(n->m_Pitch, c.pitch);
    EXPECT_EQ(n->m_StartSteps, c.start / 60.0f);
    EXPECT_EQ(n->m_LengthSteps, static_cast<float>((c.end - c.start) / 60));
    EXPECT_EQ(n->m_Velocity, c.velocity);
  }
}

TEST_F(MidiImportTest, GeneralMidiReportsProgramsAndOpeningMixAndKeepsLaterMixAsLanes) {
  struct Case {
    const char* file;
    int channel, program, volume, pan;
  } cases[] = {
      {"mix.mid", 0, -1, 100, 0},    // at time 0
      {"mix.mid", 1, -1, 127, 127},
      {"mix.mid", 2, -1, -1, -1},    // not set: the command applies the defaults
      {"mix.mid", 3, -1, 50, 96},    // set after time 0 but before the first note
      {"chord.mid", 0, 0, -1, -1},
      {"programs_a.mid", 0, 0, -1, -1},
      {"programs_a.mid", 3, 27, -1, -1},
      {"programs_a.mid", 7, 63, -1, -1},
      {"programs_b.mid", 0, 64, -1, -1},  // the later program change is not the channel's sound
      {"programs_b.mid", 1, 77, -1, -1},  // the earliest one wins, in whichever track it is
      {"programs_b.mid", 7, 127, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " channel " + std::to_string(c.channel));
    song.ClearAll();
    MidiImportSound sound;
    ASSERT_EQ(ImportMidi(Fixture(c.file).c_str(), MIDI_IMPORT_GENERAL_MIDI, song, &clip, transport, &sound), 0);
    EXPECT_EQ(sound.channel[c.channel].program, c.program);
    EXPECT_EQ(sound.channel[c.channel].volume, c.volume);
    EXPECT_EQ(sound.channel[c.channel].pan, c.pan);
  }

  // mix.mid: channel 0 quietens at 960 and pans right at 1440 (steps 16 and
  // 24); its lanes start with the opening values, so a replay starts there.
  song.ClearAll();
  ASSERT_EQ(Import(Fixture("mix.mid"), MIDI_IMPORT_GENERAL_MIDI), 0);
  struct Point {
    int position, param, value;
  } points[] = {
      {0, MIDI_IMPORT_VOLUME_PARAM, MidiVolumeToStrip(100)},
      {0, MIDI_IMPORT_PAN_PARAM, 0},
      {16, MIDI_IMPORT_VOLUME_PARAM, MidiVolumeToStrip(64)},
      {24, MIDI_IMPORT_PAN_PARAM, 63},
  };
  ASSERT_EQ(song.ControllerCount(0), 4);
  for (int i = 0; i < 4; ++i) {
    const ControllerRecord* c = song.Controller(0, i);
    EXPECT_EQ(c->m_Position, points[i].position) << i;
    EXPECT_EQ(c->m_Param, points[i].param) << i;
    EXPECT_EQ(c->m_Target, TARGET_STRIP) << i;
    EXPECT_EQ(c->m_Value, points[i].value) << i;
  }
  for (int t = 1; t < kTrackCount; ++t) EXPECT_EQ(song.ControllerCount(t), 0) << t;
  // General MIDI's curves: 127 is unity, 100 about -4 dB, 64 about -12 dB.
  EXPECT_EQ(MidiVolumeToStrip(127), 64);
  EXPECT_EQ(MidiVolumeToStrip(100), 40);
  EXPECT_EQ(MidiVolumeToStrip(64), 16);
  EXPECT_EQ(MidiPanToStrip(0), -128);
  EXPECT_EQ(MidiPanToStrip(64), 0);
  EXPECT_EQ(MidiPanToStrip(127), 126);
}
