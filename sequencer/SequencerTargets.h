#pragma once

class CInstrument;
class CEffect;
class CPageOwner;

// What the sequencer tick plays into: the channels' instruments, strips and
// insert effects, and the engine's metronome and bar notification. The
// studio supplies the real engine and slot table; tests supply their own.
// Every call comes from the mixing thread with g_AudioLock held.
class CSequencerTargets {
public:
  virtual ~CSequencerTargets() = default;
  virtual CInstrument* GetInstrument(int channel) = 0;
  virtual CPageOwner* GetStrip(int channel) = 0;
  virtual CEffect* GetEffect(int channel, int slot) = 0;
  virtual void MetronomeClick(bool accent) = 0;
  virtual void NotifyEffects(int barTicks) = 0;
  virtual void ReleaseAllNotes() = 0;
};
