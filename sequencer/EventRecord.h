#pragma once
#include <cstdint>

constexpr uint8_t EVENT_NOTE_ON = 1;
constexpr uint8_t EVENT_NOTE_OFF = 2;
constexpr uint8_t EVENT_CONTROLLER = 3;

// One timed event of the play list.
struct EventRecord {
  uint8_t type;    // EVENT_*
  uint8_t track;   // 0..15
  uint16_t data1;  // pitch; for a controller: parameter + target x 256
  uint16_t data2;  // velocity, 0 for a note-off; a controller's value as a signed 16-bit word
  uint32_t time;   // ticks
};
