#include "app/MidiImportCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruments/Instrument.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// Records the steps in order; the play list is the song's own event list.
class CFakeHost : public CMidiImportHost {
public:
  explicit CFakeHost(CTrackSet& song) : m_Song(song) {}
  void ShowStatusNow(const char* text, uint32_t ms) override { Log("now " + std::string(text), ms); }
  void ShowStatus(const char* text, uint32_t ms) override { Log("status " + std::string(text), ms); }
  void ClearMutesAndSolo() override {
    m_NotesWhenCleared = m_Song.NoteCount(1);
    Log("unmute", 0);
  }
  void RemoveInstrument(int channel) override { types[channel] = 0; }
  bool SetInstrumentType(int channel, int type) override {
    types[channel] = type;
    return true;
  }
  void RebuildPlayList() override {
    int lastEnd = 0;
    m_Song.BuildEventList(&lastEnd);
    Log("rebuild", 0);
  }
  void ShowTrackScreen() override { Log("tracks", 0); }

  std::vector<std::string> steps;
  int types[kTrackCount] = {1, 1, 1, 1, 4, 4, 4, 4, 2, 2, 2, 2, 3, 3, 3, 3};
  int m_NotesWhenCleared = -1;

private:
  void Log(const std::string& what, uint32_t ms) {
    steps.push_back(ms ? what + " " + std::to_string(ms) : what);
  }
  CTrackSet& m_Song;
};

std::string Fixture(const char* name) { return std::string(QUAVRION_FIXTURES) + "/midi/" + name; }

class MidiImportCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(song.AllocateTracks(54));
    transport.ApplyStartupDefaults();
    // A song and a play position from before the import.
    song.AddNote(1, 30, 0, 100, 10);
    transport.Locate(5000);
  }
  CTrackSet song;
  CTransport transport;
  CFakeHost host{song};
};

}  // namespace

TEST_F(MidiImportCommandTest, ByChannelClearsImportsAndGivesChannelTenADrumKit) {
  ASSERT_TRUE(RunMidiImport(host, Fixture("by_channel.mid").c_str(), MIDI_IMPORT_BY_CHANNEL, song,
                            nullptr, transport));
  const std::vector<std::string> expected = {"now Importing MIDI 1500", "unmute", "rebuild", "tracks",
                                             "status Import Complete 2000"};
  EXPECT_EQ(host.steps, expected);
  EXPECT_EQ(host.m_NotesWhenCleared, 0);  // the old song was gone before the import
  for (int channel = 0; channel < kTrackCount; ++channel) {
    const int expectedType = channel == 9 ? INSTRUMENT_DRUMKIT : channel == 0 ? INSTRUMENT_POLYSYNTH : 0;
    EXPECT_EQ(host.types[channel], expectedType) << channel;
  }
  EXPECT_EQ(transport.m_Position, 0);
  EXPECT_EQ(transport.GetState(), TRANSPORT_STOPPED);

  // The play list holds the drum hits at every beat of 120 BPM (8 steps of 63 ticks).
  std::vector<uint32_t> drumOns;
  const CEventList& list = song.m_EventList;
  for (int i = 0; i < list.Count(); ++i) {
    const EventRecord* e = list.At(i);
    if (e->type == EVENT_NOTE_ON && e->track == 9) drumOns.push_back(e->time);
  }
  EXPECT_EQ(drumOns, (std::vector<uint32_t>{0, 504, 1008, 1512}));
}

TEST_F(MidiImportCommandTest, ByTrackGivesSynthesizersAndAFailedReadIsReported) {
  ASSERT_TRUE(RunMidiImport(host, Fixture("by_track.mid").c_str(), MIDI_IMPORT_BY_TRACK, song,
                            nullptr, transport));
  const int expectedTypes[kTrackCount] = {0, 1, 1};
  for (int channel = 0; channel < kTrackCount; ++channel)
    EXPECT_EQ(host.types[channel], expectedTypes[channel]) << channel;

  host.steps.clear();
  EXPECT_FALSE(RunMidiImport(host, "/nonexistent.mid", MIDI_IMPORT_BY_TRACK, song, nullptr, transport));
  EXPECT_EQ(host.steps.back(), "status Import Error 1000");
  EXPECT_EQ(song.CountTracksWithNotes(), 0);
  for (int channel = 0; channel < kTrackCount; ++channel) EXPECT_EQ(host.types[channel], 0);
}
