// Live MIDI through the stream parser, the live input's queue and the router
// to the instruments: a table of byte streams and the calls they make.
#include "sequencer/LiveInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "instruments/Instrument.h"
#include "sequencer/SequencerTargets.h"
#include "sequencer/Transport.h"
#include "ui/Widget.h"

namespace {

// Logs what each channel's instrument is asked, as "channel:call ...".
class LoggingInstrument : public CInstrument {
public:
  LoggingInstrument(std::vector<std::string>& log, int channel) : m_Log(log), m_Channel(channel) {}
  // Returns the note number itself, so the log reads the same whether a release is made by note or
  // by this returned value.
  int NoteOn(int note, int velocity) override {
    Add("on " + std::to_string(note) + " " + std::to_string(velocity));
    return note;
  }
  void NoteOff(int note, const EventRecord*) override { Add("off " + std::to_string(note)); }
  void AllNotesOff(int) override { Add("all"); }
  bool HandleEvent(CWidget* widget) override {
    char text[48];
    // Any flag other than CONTROLLER_EVENT adds a suffix that no expected call has, so the table
    // also checks how the widget is marked.
    std::snprintf(text, sizeof text, "param %d %.2f%s", widget->m_Id, widget->m_Value,
                  widget->m_Flags == CONTROLLER_EVENT ? "" : " (page)");
    Add(text);
    return true;
  }

private:
  void Add(const std::string& call) { m_Log.push_back(std::to_string(m_Channel) + ":" + call); }
  // Refers to the one log of the owning LoggingTargets, which keeps calls on different channels in
  // the order they were made.
  std::vector<std::string>& m_Log;
  int m_Channel;
};

class LoggingTargets : public CSequencerTargets {
public:
  // The log is declared before the instruments and so is constructed before they bind to it.
  // Copying this object would leave the copy's instruments writing to the original's log.
  LoggingTargets() {
    for (int channel = 0; channel < 16; ++channel) m_Instruments.emplace_back(log, channel);
  }
  // The channel is not range checked; it must be 0 to 15.
  CInstrument* GetInstrument(int channel) override { return &m_Instruments[channel]; }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}

  std::vector<std::string> log;

private:
  std::vector<LoggingInstrument> m_Instruments;
};

// What one MIDI source delivers, parsed as the studio parses it, then drained.
void Play(CLiveInput& live, CMidiStreamParser& parser, LoggingTargets& targets, const CTransport& transport,
          const std::vector<uint8_t>& bytes) {
  // Each completed message is only queued here; the instruments are called from the Drain below,
  // once all the bytes are parsed.
  parser.FeedAll(bytes.data(), bytes.size(), [&](const MidiMessage& m) { live.PostMidi(m); });
  live.Drain(&targets, transport);
}

// With perChannel false, current names the track that all MIDI channels play; with it true, the
// message's own channel decides.
struct Case {
  const char* name;
  bool perChannel;
  int current;
  std::vector<uint8_t> bytes;
  std::vector<std::string> calls;
};

}  // namespace

TEST(LiveInput, MessagesBecomeInstrumentCalls) {
  // Velocities are halved downwards, 127 to 63, except that 1 stays 1, since 0 would mean a
  // release. A bend arrives low seven bits first: 0x00, 0x40 is 64 x 128 = 8192, the centre, and
  // reads 32.00 on a scale of 0 to 64.
  const Case cases[] = {
      {"velocity halved as the import does", false, 0, {0x90, 60, 100, 0x80, 60, 64}, {"0:on 60 50", "0:off 60"}},
      {"the softest and hardest keys", false, 0, {0x90, 60, 1, 0x90, 62, 127}, {"0:on 60 1", "0:on 62 63"}},
      {"velocity 0 ends the note", false, 0, {0x90, 60, 100, 0x90, 60, 0}, {"0:on 60 50", "0:off 60"}},
      {"running status", false, 0, {0x90, 60, 100, 62, 80, 60, 0}, {"0:on 60 50", "0:on 62 40", "0:off 60"}},
      {"clock bytes inside a message", false, 0, {0x90, 0xF8, 60, 0xFE, 100}, {"0:on 60 50"}},
      {"system exclusive skipped, its tail has no status", false, 0,
       {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 60, 100, 0x90, 61, 100}, {"0:on 61 50"}},
      {"a release of a key never struck", false, 0, {0x80, 60, 0}, {}},
      {"a key struck twice ends its first note", false, 0, {0x90, 60, 100, 0x90, 60, 90},
       {"0:on 60 50", "0:off 60", "0:on 60 45"}},
      {"pitch bend: centre, top, bottom", false, 0, {0xE0, 0x00, 0x40, 0xE0, 0x7F, 0x7F, 0xE0, 0x00, 0x00},
       {"0:param 44 32.00", "0:param 44 64.00", "0:param 44 0.00"}},
      {"channel pressure", false, 0, {0xD0, 100}, {"0:param 43 50.00"}},
      {"sustain holds the release until the pedal lifts", false, 0,
       {0xB0, 64, 127, 0x90, 60, 100, 0x80, 60, 0, 0xB0, 64, 0}, {"0:on 60 50", "0:off 60"}},
      {"a held key struck again is not ended by the pedal", false, 0,
       {0xB0, 64, 127, 0x90, 60, 100, 0x80, 60, 0, 0x90, 60, 100, 0xB0, 64, 0, 0x80, 60, 0},
       {"0:on 60 50", "0:on 60 50", "0:off 60"}},
      {"all notes off silences and forgets", false, 0, {0x90, 60, 100, 0xB0, 123, 0, 0x80, 60, 0},
       {"0:on 60 50", "0:all"}},
      {"reset controllers lifts the pedal and centres the bend", false, 0,
       {0xB0, 64, 127, 0x90, 60, 100, 0x80, 60, 0, 0xB0, 121, 0}, {"0:on 60 50", "0:off 60", "0:param 44 32.00"}},
      {"omni: every channel plays the current track", false, 2, {0x95, 60, 100, 0x9A, 61, 100},
       {"2:on 60 50", "2:on 61 50"}},
      {"per channel: MIDI channel n plays track n", true, 2, {0x95, 60, 100, 0xEA, 0, 0x40, 0x85, 60, 0},
       {"5:on 60 50", "10:param 44 32.00", "5:off 60"}},
      {"per channel: a pedal holds its own channel only", true, 0,
       {0xB1, 64, 127, 0x91, 60, 100, 0x92, 60, 100, 0x81, 60, 0, 0x82, 60, 0},
       {"1:on 60 50", "2:on 60 50", "2:off 60"}},
      {"program change and key pressure play nothing", false, 0, {0xC0, 5, 0xA0, 60, 10}, {}},
  };
  CTransport transport;
  for (const Case& c : cases) {
    // Fresh objects for each row, so that held notes, a pressed pedal or a running status cannot
    // carry over into the next.
    CLiveInput live;
    CMidiStreamParser parser;
    LoggingTargets targets;
    live.SetPerChannel(c.perChannel);
    live.SetCurrentChannel(c.current);
    Play(live, parser, targets, transport, c.bytes);
    EXPECT_EQ(targets.log, c.calls) << c.name;
  }
}

TEST(LiveInput, AReleaseReachesTheChannelItsNoteSoundedOn) {
  CTransport transport;
  CLiveInput live;
  CMidiStreamParser parser;
  LoggingTargets targets;
  live.SetCurrentChannel(3);
  Play(live, parser, targets, transport, {0x90, 60, 100});
  // Note 60 is still held from channel 3. Its release must go there, not to the new current
  // channel 7, while the new note 62 does sound on 7.
  live.SetCurrentChannel(7);
  Play(live, parser, targets, transport, {0x80, 60, 0, 0x90, 62, 100});
  // The computer keyboard plays where it is told, whatever the mode.
  live.SetPerChannel(true);
  live.PostKey(4, 48, CLiveInput::kKeyboardVelocity);
  // Velocity 0 is the release of the key, as it is for a MIDI note-on.
  live.PostKey(4, 48, 0);
  live.Drain(&targets, transport);
  EXPECT_EQ(targets.log, (std::vector<std::string>{"3:on 60 50", "3:off 60", "7:on 62 50", "4:on 48 50", "4:off 48"}));
  // The count runs on across drains: one message from the first Play, two from the second and two
  // keys.
  EXPECT_EQ(live.DrainedCount(), 5u);
}

TEST(LiveInput, AFullQueueDropsMessagesInsteadOfWaiting) {
  CLiveInput live;
  size_t accepted = 0;
  // Nothing drains during the loop, so the last ten posts find the queue full and return false,
  // which adds 0 to the count.
  for (size_t i = 0; i < CLiveInput::kQueueSize + 10; ++i) accepted += live.PostMidi({0x90, 60, 100});
  EXPECT_EQ(accepted, CLiveInput::kQueueSize);
  LoggingTargets targets;
  CTransport transport;
  // Draining empties the queue, and that is what makes room for the post below.
  live.Drain(&targets, transport);
  EXPECT_TRUE(live.PostMidi({0x80, 60, 0})) << "a drained queue takes messages again";
}
