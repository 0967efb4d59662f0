/*
 * Numbers blocks and commands with growing counts that are reduced to a slot only on access, so
 * block 32 reuses the place of block 0.
 */
#include "audio/AheadRing.h"

#include <cstdlib>

bool CAheadRing::Allocate(unsigned framesPerBlock) {
  Free();
  m_Frames = framesPerBlock;
  m_Work = static_cast<int32_t*>(std::malloc(size_t{kMaxStrips} * kSlots * framesPerBlock * sizeof(int32_t)));
  return m_Work != nullptr;
}

void CAheadRing::Free() {
  std::free(m_Work);
  m_Work = nullptr;
}

void CAheadRing::Reset(int64_t first) {
  m_Next = 0;
  m_Oldest = first;
  m_Taken.store(first, std::memory_order_relaxed);
  m_Start[Slot(first)] = 0;
}

bool CAheadRing::Add(const BlockCommand& command) {
  // The oldest block's commands stay until it is added up (its clicks).
  const uint32_t inUse = m_Next - m_Start[Slot(m_Oldest)];
  if (inUse >= kCommands) return false;
  m_Commands[m_Next++ % kCommands] = command;
  return true;
}

void CAheadRing::Publish(WaveHeader* header) {
  const int64_t block = m_Taken.load(std::memory_order_relaxed);
  m_Headers[Slot(block)] = header;
  m_End[Slot(block)] = m_Next;
  m_Start[Slot(block + 1)] = m_Next;
  // Comes last: a thread whose acquire load sees the new count also sees the header and command
  // range written above.
  m_Taken.store(block + 1, std::memory_order_release);
}
