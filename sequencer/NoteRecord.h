#pragma once
#include <cstdint>

// Note flag bits.
constexpr uint8_t NOTE_SELECTED = 0x01;
constexpr uint8_t NOTE_RESIZING = 0x04;  // the stylus holds the note's end

// One note of a track. Times are kept in ticks for playback and in steps for
// storage, so a tempo change only rescales the ticks.
struct NoteRecord {
  uint8_t m_Pitch;        // note number, 69 = A 440 Hz
  uint8_t m_Velocity;     // 0..127
  uint8_t m_Flags;        // NOTE_SELECTED, NOTE_RESIZING
  uint16_t m_Length;      // ticks
  int16_t m_DragTime;     // pending horizontal drag, screen pixels
  int16_t m_DragPitch;    // pending vertical drag, screen pixels
  uint32_t m_Start;       // ticks from the song start
  float m_StartSteps;     // steps, may be fractional
  float m_LengthSteps;    // whole steps
};
