#pragma once
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/LockFreeQueue.h"
#include "platform/WaveOut.h"

// Plays the queued blocks through the system's sound output. SDL's audio
// thread takes the blocks from a lock-free queue and puts each finished one
// on another; a thread of this device hands those back. The callback never
// waits: it takes no lock and posts no message, it only wakes that thread.
class CWaveOutSdl : public CWaveOut {
public:
  // Number of SDL output devices plus one for the system default (device 0).
  static int DeviceCount();
  // Null when the device cannot be opened with the format.
  static CWaveOutSdl* Open(int index, const WaveFormat& format, ThreadId notifyThread);
  ~CWaveOutSdl() override;

  void Pause() override { m_Paused.store(true, std::memory_order_relaxed); }
  void Restart() override { m_Paused.store(false, std::memory_order_relaxed); }
  void Reset() override;
  bool Prepare(WaveHeader* header) override;
  bool Unprepare(WaveHeader* header) override;
  bool Write(WaveHeader* header) override;
  uint32_t LatencyFrames() const override { return m_LatencyFrames; }
  uint32_t PeriodFrames() const override { return m_BufferFrames; }
  uint64_t DropOutCount() const override { return m_DropOuts.load(std::memory_order_relaxed); }

private:
  // More than the engine ever has queued.
  static constexpr size_t kQueueSize = 64;

  CWaveOutSdl(const WaveFormat& format, ThreadId notifyThread);
  static void Callback(void* self, uint8_t* stream, int length);
  void Fill(uint8_t* stream, int length);
  void CountDropOut(bool paused, bool shortOfAudio);
  // Puts a block on the finished queue and wakes the hand-back thread.
  void Finish(WaveHeader* header);
  void HandBackLoop();

  const WaveFormat m_Format;
  const ThreadId m_NotifyThread;
  uint32_t m_Device = 0;        // SDL_AudioDeviceID
  uint32_t m_BufferFrames = 0;  // what SDL gave
  uint32_t m_LatencyFrames = 0;
  std::atomic<bool> m_Paused{false};
  CLockFreeQueue<WaveHeader*, kQueueSize> m_Queued;    // written, not yet taken by the callback
  CLockFreeQueue<WaveHeader*, kQueueSize> m_Finished;  // played, not yet handed back
  // The callback's own (and Reset's while SDL holds the callback back).
  WaveHeader* m_Current = nullptr;
  uint32_t m_Played = 0;  // bytes of the current block already played
  // An under-run is counted once, when a callback comes up short after one
  // that was filled; the callbacks before the first block do not count.
  bool m_Streaming = false;
  std::atomic<uint64_t> m_DropOuts{0};
  sem_t m_FinishedSignal;
  std::atomic<bool> m_Closing{false};
  std::thread m_HandBackThread;
};
