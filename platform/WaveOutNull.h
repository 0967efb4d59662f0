#pragma once
#include <atomic>
#include <thread>
#include <vector>

#include "platform/WaveOutQueue.h"

// An output device without sound hardware. In real-time mode it plays each
// block for as long as it would last. In virtual mode it plays a block only
// once every block it handed back has been written again, moves the virtual
// clock by the block's frames and hands it back at once: a render then runs
// as fast as the mix and is the same on every run.
class CWaveOutNull : public CWaveOutQueue {
public:
  CWaveOutNull(const WaveFormat& format, ThreadId notifyThread, bool virtualClock,
               WaveOutSink sink, void* sinkContext);
  ~CWaveOutNull() override;

  // Real time: it stands for a device with the buffer asked for at open.
  uint32_t PeriodFrames() const override { return m_Virtual ? 0 : m_PeriodFrames; }
  uint64_t DropOutCount() const override { return m_DropOuts.load(std::memory_order_relaxed); }

private:
  void Run();
  // Waits until the head block may be played; false when closing.
  bool WaitForBlock(std::unique_lock<std::mutex>& lock);
  void Consume(WaveHeader* header);
  void OnWriteLocked() override;
  // Virtual mode plays on the writer's thread: the block that completes the
  // ring is followed at once by the next hand-back, with no thread between.
  void Restart() override;
  void PlayVirtualLocked();
  void OnResetLocked() override;

  const bool m_Virtual;
  const uint32_t m_PeriodFrames;
  const WaveOutSink m_Sink;
  void* const m_SinkContext;
  bool m_Closing = false;
  int m_Outstanding = 0;  // handed back and not yet written again (virtual mode)
  // Real-time mode: when the last played block ended, and when the head block will.
  std::chrono::steady_clock::time_point m_Due;
  std::chrono::steady_clock::time_point m_HeadEnd;
  bool m_HeadTimed = false;
  // Real-time mode: a block that comes well after the one before ended is
  // an under-run (a sound card would have played silence meanwhile); the
  // first block after a start, pause or reset is not.
  bool m_Streaming = false;
  std::atomic<uint64_t> m_DropOuts{0};
  std::vector<int16_t> m_Scaled;  // the sink's copy, sized for the largest block at open
  std::thread m_Thread;
};
