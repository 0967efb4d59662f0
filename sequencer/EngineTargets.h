#pragma once
#include "sequencer/SequencerTargets.h"

class CAudioEngine;
class CSequencer;

// The sequencer's targets in the audio engine: the instruments and insert
// effects the channel strips hold, the strips themselves, the metronome and
// the bar notification. The strips' objects change only under g_AudioLock,
// which every call here runs under, so the mixing thread never meets an
// object the main thread is attaching or removing.
class CEngineTargets : public CSequencerTargets {
public:
  explicit CEngineTargets(CAudioEngine& engine) : m_Engine(engine) {}
  CInstrument* GetInstrument(int channel) override;
  CPageOwner* GetStrip(int channel) override;
  CEffect* GetEffect(int channel, int slot) override;
  void MetronomeClick(bool accent) override;
  void MetronomeClickAt(bool accent, int leadMs) override;
  void NotifyEffects(int barTicks) override;
  // Every channel's instrument releases its sounding notes.
  void ReleaseAllNotes() override;
  // While the engine renders ahead, these are kept for the block (see
  // CAudioEngine::Defer).
  void NoteOn(int channel, int note, int velocity) override;
  void NoteOff(int channel, int note, const EventRecord* event) override;
  void AllNotesOff(int channel) override;
  bool Control(int channel, int target, int param, float value) override;

private:
  CAudioEngine& m_Engine;
};

// Plugs the studio's sequencer into the studio's engine: the engine ticks it
// on the mixing thread and its events reach the engine's strips. Once, at
// start-up; it holds across engine restarts.
void ConnectSequencerToEngine();
