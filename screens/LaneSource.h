#pragma once

class CPageOwner;
class CSongSlots;

// The page owners whose parameters the piano roll's controller lane can
// show, by controller target: 0 the channel's instrument, 1 its mixer
// channel (strip), 2..4 the effects of its insert slots 1..3.
class CLaneSource {
public:
  static constexpr int kSources = 5;

  // Null when the channel has no such object.
  static CPageOwner* Owner(const CSongSlots& slots, int channel, int source);
  // What the lane's corner says: "Volume" for the velocities, else the
  // parameter's label (empty when the parameter has none any more).
  static const char* Name(const CSongSlots& slots, int channel, int source, int param);
};
