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

// The commands of the blocks of a batch, in the order they were given: the
// blocks' ranges follow one another. Fixed size: nothing is allocated.
class CBlockCommands {
public:
  static constexpr int kCapacity = 2048;
  static constexpr int kMaxBlocks = 16;

  void Reset();
  // Appends to block `block` (0..kMaxBlocks-1), which is the last block
  // given so far or a later one. False when full or out of order.
  bool Add(int block, const BlockCommand& command);
  // The commands of `block`, in order: [First(block), Last(block)).
  const BlockCommand* First(int block) const;
  const BlockCommand* Last(int block) const;
  // Channels whose instrument or effects took a controller value, one bit each.
  uint32_t Controlled() const { return m_Controlled; }

private:
  int Start(int block) const;

  BlockCommand m_Commands[kCapacity];
  int m_Start[kMaxBlocks] = {};
  int m_Blocks = 0;  // blocks with a start
  int m_Count = 0;
  uint32_t m_Controlled = 0;
};
