#pragma once
#include <cstdint>

constexpr uint8_t CONTROLLER_SELECTED = 0x01;

// Controller targets within a channel.
constexpr uint8_t TARGET_INSTRUMENT = 0;
constexpr uint8_t TARGET_STRIP = 1;
constexpr uint8_t TARGET_FIRST_EFFECT = 2;  // 2, 3, 4: insert slots 0, 1, 2
constexpr uint8_t TARGET_LAST_EFFECT = 4;

// One automation point: a value for one parameter of the channel's
// instrument, strip or insert effect, at a position in steps.
struct ControllerRecord {
  uint16_t m_Position;  // steps
  uint8_t m_Param;      // the target's parameter id
  uint8_t m_Target;     // TARGET_*
  uint8_t m_Value;      // read as a signed byte when events are built
  uint8_t m_CtlFlags;   // CONTROLLER_SELECTED
};
