#include "platform/WaveOutNull.h"

#include "platform/Clock.h"

namespace {
using SteadyClock = std::chrono::steady_clock;
// A real-time device that fell this far behind (an underrun) starts afresh
// instead of racing through the backlog.
constexpr auto kMaxLag = std::chrono::milliseconds(50);
// Later than this after the stream ran dry, beyond the period the device
// stands for (a sound card's own buffer covers that), counts as an
// under-run: more than a thread's usual wake-up delay.
constexpr auto kDropOutLag = std::chrono::milliseconds(2);
// Samples of the largest block the engine writes (178 stereo frames), with room to spare.
constexpr size_t kSinkReserve = 4096;
}  // namespace

CWaveOutNull::CWaveOutNull(const WaveFormat& format, ThreadId notifyThread, bool virtualClock,
                           WaveOutSink sink, void* sinkContext)
    : CWaveOutQueue(format, notifyThread),
      m_Virtual(virtualClock),
      m_PeriodFrames(WaveOutBufferFrames()),
      m_Sink(sink),
      m_SinkContext(sinkContext),
      m_Due(SteadyClock::now()) {
  m_Scaled.resize(kSinkReserve);
  if (!m_Virtual) m_Thread = std::thread(&CWaveOutNull::Run, this);
}

CWaveOutNull::~CWaveOutNull() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Closing = true;
    m_Changed.notify_all();
  }
  if (m_Thread.joinable()) m_Thread.join();
}

void CWaveOutNull::OnWriteLocked() {
  if (m_Outstanding > 0) --m_Outstanding;
  if (m_Virtual) PlayVirtualLocked();
}

void CWaveOutNull::Restart() {
  CWaveOutQueue::Restart();
  if (!m_Virtual) return;
  std::lock_guard<std::mutex> guard(m_Mutex);
  PlayVirtualLocked();
}

void CWaveOutNull::PlayVirtualLocked() {
  if (m_Closing || m_Paused || !m_Head || m_Outstanding != 0) return;
  Consume(m_Head);
  ++m_Outstanding;
  HandBack(PopHeadLocked());  // posting takes only the receiver's queue lock
}

void CWaveOutNull::OnResetLocked() {
  m_Outstanding = 0;
  m_HeadTimed = false;
  m_Streaming = false;
}

bool CWaveOutNull::WaitForBlock(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (m_Closing) return false;
    bool ready = !m_Paused && m_Head && (!m_Virtual || m_Outstanding == 0);
    if (!ready) {
      if (m_Paused) m_Streaming = false;
      m_Changed.wait(lock);
      continue;
    }
    if (m_Virtual) return true;
    // Real time: a block is handed back when its playing time has passed.
    auto now = SteadyClock::now();
    if (!m_HeadTimed) {
      const auto slack = kDropOutLag + std::chrono::microseconds(int64_t{m_PeriodFrames} * 1000000 / m_Format.samplesPerSec);
      if (m_Streaming && m_Due + slack < now) m_DropOuts.fetch_add(1, std::memory_order_relaxed);
      if (!m_Streaming || m_Due + kMaxLag < now) m_Due = now;  // the previous block ended long ago
      m_Streaming = true;
      uint32_t frames = m_Head->bufferLength / m_Format.blockAlign;
      m_HeadEnd = m_Due + std::chrono::microseconds(static_cast<int64_t>(frames) * 1000000 /
                                                    m_Format.samplesPerSec);
      m_HeadTimed = true;
    }
    auto due = m_HeadEnd;
    if (now >= due) {
      m_Due = due;
      m_HeadTimed = false;
      return true;
    }
    m_Changed.wait_until(lock, due);  // re-checked: a reset or pause may come first
  }
}

void CWaveOutNull::Run() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (WaitForBlock(lock)) {
    // Read under the lock, so that a reset cannot hand the block back mid-read.
    WaveHeader* header = m_Head;
    Consume(header);
    if (m_Virtual) ++m_Outstanding;
    PopHeadLocked();
    lock.unlock();
    HandBack(header);
    lock.lock();
  }
}

void CWaveOutNull::Consume(WaveHeader* header) {
  uint32_t frames = header->bufferLength / m_Format.blockAlign;
  if (m_Sink) {
    uint32_t count = frames * m_Format.channels;
    if (m_Scaled.size() < count) m_Scaled.resize(count);
    ApplyDeviceVolume(reinterpret_cast<const int16_t*>(header->data), m_Scaled.data(), count,
                      m_Format.channels, WaveOutGetVolume());
    m_Sink(m_SinkContext, m_Scaled.data(), count);
  }
  if (m_Virtual) CVirtualClock::AdvanceFrames(frames, m_Format.samplesPerSec);
}
