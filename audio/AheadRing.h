#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/BlockCommand.h"

struct WaveHeader;

// The blocks of an offline render between their sequencer tick and their
// addition into the output (see CAudioEngine::SetRenderAhead): for each, the
// device header it goes into, the commands its tick gave, and what each
// strip made of it. The mixing thread takes blocks in at one end and adds
// them up at the other; the pool's threads render the strips in between.
// Fixed size once allocated: nothing is allocated while it runs.
class CAheadRing {
public:
  static constexpr int kSlots = 32;  // more than the 31 blocks the device queues before it plays one
  static constexpr int kMaxStrips = 16;
  static constexpr uint32_t kCommands = 8192;

  CAheadRing() = default;
  ~CAheadRing() { Free(); }
  CAheadRing(const CAheadRing&) = delete;
  CAheadRing& operator=(const CAheadRing&) = delete;

  bool Allocate(unsigned framesPerBlock);
  void Free();
  bool Allocated() const { return m_Work != nullptr; }
  // Empty, the next block taken numbered `first`.
  void Reset(int64_t first);

  // The mixing thread's side. The block being taken is Taken(): Add gives
  // it a command (false when the commands of the blocks not yet added up
  // fill the ring), Publish completes it and lets the pool render it.
  bool Add(const BlockCommand& command);
  void Publish(WaveHeader* header);
  int64_t Taken() const { return m_Taken.load(std::memory_order_acquire); }
  // The oldest block not yet added up, and whether any is left.
  int64_t Oldest() const { return m_Oldest; }
  bool Empty() const { return m_Oldest == m_Taken.load(std::memory_order_relaxed); }
  void Drop() { ++m_Oldest; }

  // What every side reads of a block taken and not yet dropped.
  WaveHeader* Header(int64_t block) const { return m_Headers[Slot(block)]; }
  uint32_t CommandCount(int64_t block) const { return m_End[Slot(block)] - m_Start[Slot(block)]; }
  const BlockCommand& Command(int64_t block, uint32_t k) const {
    return m_Commands[(m_Start[Slot(block)] + k) % kCommands];
  }
  // The commands given so far to the block being taken.
  uint32_t PendingCount() const { return m_Next - m_Start[Slot(m_Taken.load(std::memory_order_relaxed))]; }

  // A strip's copy of a block, with the gain and pan it had then.
  struct alignas(64) StripBlocks {
    int gain[kSlots];
    int pan[kSlots];
    bool produced[kSlots];
  };
  int32_t* Work(int strip, int64_t block) const {
    return m_Work + (static_cast<size_t>(strip) * kSlots + static_cast<size_t>(Slot(block))) * m_Frames;
  }
  StripBlocks& Strip(int strip) { return m_Strips[strip]; }
  const StripBlocks& Strip(int strip) const { return m_Strips[strip]; }
  static int Slot(int64_t block) { return static_cast<int>(block % kSlots); }

private:
  BlockCommand m_Commands[kCommands];
  uint32_t m_Start[kSlots] = {};  // each block's commands, as counts of all commands given
  uint32_t m_End[kSlots] = {};
  uint32_t m_Next = 0;            // commands given
  WaveHeader* m_Headers[kSlots] = {};
  std::atomic<int64_t> m_Taken{0};
  int64_t m_Oldest = 0;
  StripBlocks m_Strips[kMaxStrips] = {};
  int32_t* m_Work = nullptr;
  unsigned m_Frames = 0;
};
