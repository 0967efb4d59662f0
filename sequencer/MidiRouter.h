#pragma once
#include <cstdint>

#include "sequencer/MidiStreamParser.h"

class CSequencerTargets;

// Hears every note the router sounds and ends, on the mixing thread (the
// recorder's way in). Velocity is the instrument's 0..64; 0 means released.
class CLiveNoteListener {
public:
  virtual ~CLiveNoteListener() = default;
  virtual void LiveNote(int channel, int note, int velocity) = 0;
};

// Plays live channel messages on the channels' instruments: note on and off
// with velocity, pitch bend, channel pressure, the sustain pedal and the
// channel-mode messages. It remembers which channel each key sounded on, so
// the key's release reaches that instrument even when the current channel
// changed meanwhile, and it holds the releases that come while the pedal is
// down. Mixing thread only, with g_AudioLock held.
class CMidiRouter {
public:
  static constexpr int kChannels = 16;
  static constexpr int kNotes = 128;
  // Where messages come from: MIDI channels 0..15, and the computer keyboard.
  static constexpr int kKeyboardSource = 16;
  static constexpr int kSources = 17;

  static constexpr int kSustainPedal = 64;  // values 64..127 hold
  static constexpr int kAllSoundOff = 120;
  static constexpr int kResetControllers = 121;
  static constexpr int kAllNotesOff = 123;
  // The synthesizer family's performance parameters (hidden page entries).
  static constexpr int kAftertouchParam = 43;
  static constexpr int kPitchBendParam = 44;
  static constexpr float kBendCentre = 32.0f;  // parameter value of an unbent wheel

  CMidiRouter();

  // Plays one message from `source` on the instrument of `channel` (0..15).
  void Route(const MidiMessage& message, int source, int channel, CSequencerTargets& targets,
             CLiveNoteListener* listener);
  // Ends every note the router started and lifts every pedal.
  void ReleaseAll(CSequencerTargets& targets, CLiveNoteListener* listener);

  // MIDI's 1..127 to the instruments' velocity, halved as the MIDI import
  // halves it, but never 0: the softest key still sounds.
  static int ScaleVelocity(int velocity);
  // A 14-bit bend (0..16383, 8192 unbent) to the bend parameter's 0..64 scale.
  static float ScaleBend(int lsb, int msb);

private:
  void NoteOn(int source, int note, int velocity, int channel, CSequencerTargets& targets,
              CLiveNoteListener* listener);
  void NoteOff(int source, int note, CSequencerTargets& targets, CLiveNoteListener* listener);
  void Controller(int controller, int value, int channel, CSequencerTargets& targets, CLiveNoteListener* listener);
  void SendParam(int param, float value, int channel, CSequencerTargets& targets);
  void Release(int channel, int note, CSequencerTargets& targets, CLiveNoteListener* listener);
  void LiftPedal(int channel, CSequencerTargets& targets, CLiveNoteListener* listener);
  void SilenceChannel(int channel, CSequencerTargets& targets, CLiveNoteListener* listener);

  int8_t m_Sounding[kSources][kNotes];  // the channel + 1 a source's key sounds on, 0 none
  bool m_Pedal[kChannels];              // per playing channel
  bool m_Held[kChannels][kNotes];       // released while the pedal was down, still sounding
};
