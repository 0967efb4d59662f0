#pragma once
#include <cstdint>

struct EventRecord;

// One thing the sequencer told a channel (or the metronome) during a block,
// kept to be carried out just before that block is rendered.
struct BlockCommand {
  static constexpr uint8_t kNoChannel = 0xFF;
  enum Kind : uint8_t {
    kNoteOn,
    kNoteOff,
    kAllNotesOff,
    kControlInstrument,
    kControlStrip,
    kControlEffect,  // `slot` says which
    kNotifyEffects,  // every insert effect of the channel; `param` holds the bar length
    kClick,          // the metronome; `note` is 1 for the bar's accent
  };
  Kind kind = kNoteOn;
  uint8_t channel = 0;  // 0..15; the metronome's have kNoChannel
  uint8_t slot = 0;
  int32_t note = 0;
  int32_t param = 0;  // velocity, parameter id or bar length
  float value = 0.0f;
  const EventRecord* event = nullptr;
};
