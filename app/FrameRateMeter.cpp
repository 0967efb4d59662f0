#include "app/FrameRateMeter.h"

uint32_t CFrameRateMeter::Feed(uint32_t now) {
  uint32_t slot = m_Counter % kFrames;
  if (m_Counter >= kFrames) {
    uint32_t elapsed = now - m_Ticks[slot];  // the tick count of 16 frames ago; wraps like the counter
    m_Rate = elapsed == 0 ? kNoInterval : (kFrames * 1000u) / elapsed;
  }
  m_Ticks[slot] = now;
  // Keeps counting modulo the ring once it is full, so the counter never wraps to "not full".
  m_Counter = m_Counter >= kFrames ? kFrames + (m_Counter + 1) % kFrames : m_Counter + 1;
  return m_Rate;
}

void CFrameRateMeter::Reset() { *this = CFrameRateMeter(); }
