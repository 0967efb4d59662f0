#pragma once

class CInstrument;
class CEffect;
class CPageOwner;
struct EventRecord;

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
  // The same for a beat that fell `leadMs` before the end of the block
  // about to be mixed, for a target that places the click on its frame.
  virtual void MetronomeClickAt(bool accent, int leadMs) {
    (void)leadMs;
    MetronomeClick(accent);
  }
  virtual void NotifyEffects(int barTicks) = 0;
  virtual void ReleaseAllNotes() = 0;

  // What the song's events do to a channel. By default each goes straight
  // to the object above; a target may also keep them to be carried out later
  // in the same order.
  virtual void NoteOn(int channel, int note, int velocity);
  virtual void NoteOff(int channel, int note, const EventRecord* event);
  virtual void AllNotesOff(int channel);
  // A controller value for parameter `param` of the channel's instrument,
  // strip or insert effect (TARGET_*); false when the channel has no such
  // object.
  virtual bool Control(int channel, int target, int param, float value);

protected:
  // The channel's object that takes controller values for `target`, or null.
  CPageOwner* ControlTarget(int channel, int target);
};
