#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/WaveOut.h"

// What every output backend shares: the queue of written blocks, the pause
// state and the hand-back of played blocks. Backends take blocks from the
// head on their own thread.
class CWaveOutQueue : public CWaveOut {
public:
  CWaveOutQueue(const WaveFormat& format, ThreadId notifyThread);

  void Pause() override;
  void Restart() override;
  void Reset() override;
  bool Prepare(WaveHeader* header) override;
  bool Unprepare(WaveHeader* header) override;
  bool Write(WaveHeader* header) override;

protected:
  // Marks the head block played and takes it off the queue; call with
  // m_Mutex held, then HandBack the result once the lock is released.
  WaveHeader* PopHeadLocked();
  // Posts the done message of a block taken off the queue.
  void HandBack(WaveHeader* header);
  // Called with m_Mutex held after every Write (backends may count them).
  virtual void OnWriteLocked() {}
  // Called with m_Mutex held by Reset after the queue was emptied.
  virtual void OnResetLocked() {}

  const WaveFormat m_Format;
  const ThreadId m_NotifyThread;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;  // queue, pause or shutdown changed
  WaveHeader* m_Head = nullptr;
  WaveHeader* m_Tail = nullptr;
  bool m_Paused = false;
};

// Copies `count` interleaved samples scaled by the device volume word.
void ApplyDeviceVolume(const int16_t* in, int16_t* out, uint32_t count, int channels,
                       uint32_t volume);
