/*
 * Keeps written blocks in a linked list threaded through the callers' own headers, guarded by
 * m_Mutex. A block is prepared, written to the tail, popped from the head by a backend and handed
 * back as a posted message. WHDR_INQUEUE marks the time in between, when the header must not be
 * prepared, unprepared or written again.
 */
#include "platform/WaveOutQueue.h"

CWaveOutQueue::CWaveOutQueue(const WaveFormat& format, ThreadId notifyThread)
    : m_Format(format), m_NotifyThread(notifyThread) {}

void CWaveOutQueue::Pause() {
  std::lock_guard<std::mutex> guard(m_Mutex);
  m_Paused = true;
  m_Changed.notify_all();
}

void CWaveOutQueue::Restart() {
  std::lock_guard<std::mutex> guard(m_Mutex);
  m_Paused = false;
  m_Changed.notify_all();
}

void CWaveOutQueue::Reset() {
  WaveHeader* returned;
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    returned = m_Head;
    for (WaveHeader* h = m_Head; h; h = h->next) h->flags = (h->flags & ~WHDR_INQUEUE) | WHDR_DONE;
    m_Head = m_Tail = nullptr;
    OnResetLocked();
    // Wakes a backend that is timing the old head, so that it looks at the queue afresh.
    m_Changed.notify_all();
  }
  while (returned) {
    // Read before the hand-back: once posted, the block may be written again, which overwrites its
    // link.
    WaveHeader* next = returned->next;
    returned->next = nullptr;
    HandBack(returned);
    returned = next;
  }
}

bool CWaveOutQueue::Prepare(WaveHeader* header) {
  if (!header || !header->data) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (header->flags & WHDR_INQUEUE) return false;
  header->flags |= WHDR_PREPARED;
  return true;
}

bool CWaveOutQueue::Unprepare(WaveHeader* header) {
  if (!header) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (header->flags & WHDR_INQUEUE) return false;  // still playing
  header->flags &= ~WHDR_PREPARED;
  return true;
}

bool CWaveOutQueue::Write(WaveHeader* header) {
  if (!header) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (!(header->flags & WHDR_PREPARED) || (header->flags & WHDR_INQUEUE)) return false;
  header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->next = nullptr;
  if (m_Tail)
    m_Tail->next = header;
  else
    m_Head = header;
  m_Tail = header;
  // Comes after the linking because a backend may play and pop the head inside this call.
  OnWriteLocked();
  m_Changed.notify_all();
  return true;
}

WaveHeader* CWaveOutQueue::PopHeadLocked() {
  WaveHeader* header = m_Head;
  if (!header) return nullptr;
  m_Head = header->next;
  // A stale tail would make the next Write link behind a block that has left the queue.
  if (!m_Head) m_Tail = nullptr;
  header->next = nullptr;
  header->flags = (header->flags & ~WHDR_INQUEUE) | WHDR_DONE;
  return header;
}

void CWaveOutQueue::HandBack(WaveHeader* header) {
  PostThreadMessage(m_NotifyThread, MSG_WAVE_OUT_DONE, 0, reinterpret_cast<intptr_t>(header));
}

namespace {
// Q16 factor: 0xFFFF maps to exactly 65536, so full volume is bit-exact.
int32_t VolumeFactor(uint32_t half) { return static_cast<int32_t>(half + (half >> 15)); }
}  // namespace

void ApplyDeviceVolume(const int16_t* in, int16_t* out, uint32_t count, int channels,
                       uint32_t volume) {
  const int32_t left = VolumeFactor(volume & 0xFFFFu);
  const int32_t right = channels == 2 ? VolumeFactor(volume >> 16) : left;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t factor = (channels == 2 && (i & 1)) ? right : left;
    // At half 0x8000 the factor is 32769, so a sample of 1000 becomes 32769000 >> 16 = 500. The
    // largest product, -32768 * 65536, still fits in 32 bits.
    out[i] = static_cast<int16_t>((in[i] * factor) >> 16);
  }
}
