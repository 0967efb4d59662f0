#pragma once
#include <cstdint>
#include <vector>

class CTrackSet;

// The performance controllers of a MIDI file that shape notes rather than the
// mixer: expression (controller 11) scales the velocity of the notes that
// start under it, and the sustain pedal (controller 64) holds the notes
// released while it is down until it comes up. "Reset all controllers" (121)
// ends both. Events are gathered per MIDI channel while the file is read (a
// format-1 file may keep a channel's pedal in another track than its notes)
// and applied to the song in time order once the file has been read.
class CMidiChannelControls {
public:
  static constexpr int kChannels = 16;
  static constexpr int kExpression = 11;
  static constexpr int kSustain = 64;
  static constexpr int kResetAll = 121;
  static constexpr int kFullExpression = 127;

  // Keeps the controllers above and ignores the rest.
  void Record(int channel, int64_t time, int controller, int value);
  bool Empty(int channel) const { return m_Events[channel].empty(); }

  // Shapes the notes of `track`, which must be ordered by start, with the
  // controllers of `channel`; times are the song's ticks at the moment (the
  // file's while an import reads it). The pedal is left out for drums.
  void Apply(CTrackSet& song, int track, int channel, bool sustain);

  // Expression's share of a velocity: General MIDI's curve, 40 log10(e / 127) dB.
  static int ScaleVelocity(int velocity, int expression);

private:
  struct Event {
    int64_t time;
    uint8_t controller;
    uint8_t value;
  };
  struct Hold {
    int64_t down, up;  // the pedal holds note ends in [down, up)
  };
  void SortEvents(int channel);
  void ApplyExpression(CTrackSet& song, int track, int channel) const;
  void ApplySustain(CTrackSet& song, int track, int channel) const;
  std::vector<Hold> PedalHolds(int channel, int64_t songEnd) const;

  std::vector<Event> m_Events[kChannels];
};
