#pragma once
#include "platform/InputMessages.h"

// The computer keyboard as a piano, laid out as trackers do: the bottom
// letter row Z S X D C V G B H N J M is one octave (the S, D, G, H, J row
// the black keys), Q 2 W 3 E R 5 T 6 Y 7 U I 9 O 0 P the octave and a half
// above. - and = shift the octave. Every note has the same velocity and plays
// on the current channel through the live input, so it can be recorded like
// a MIDI keyboard's. Main thread only.
class CKeyboardPiano {
public:
  static constexpr int kDefaultOctave = 5;  // Z plays middle C (note 60, 261.6 Hz), Q the C above
  static constexpr int kMaxOctave = 8;      // the top key then plays note 124

  // Switching off ends the notes of keys still down.
  void SetOn(bool on);
  bool IsOn() const { return m_On; }
  void Reset();
  // True when the key belongs to the piano (it played, or shifted the octave).
  bool KeyDown(int vk, int channel);
  bool KeyUp(int vk);
  int Octave() const { return m_Octave; }

  // Ends the notes of keys still down (before a menu takes the keys, which
  // would otherwise keep their releases).
  void ReleaseAll();

  // The key's semitone above the octave's C, or -1 when it plays nothing.
  static int Semitone(int vk);

private:

  bool m_On = false;
  int m_Octave = kDefaultOctave;
  // Per key, what it sounds: note + 1 (0 none) and the channel, so that the
  // release reaches that note after an octave or channel change.
  int m_Note[kVirtualKeyCount] = {};
  int m_Channel[kVirtualKeyCount] = {};
};
