#pragma once
#include <atomic>
#include <cstdint>

#include "platform/WaveOutQueue.h"

// Plays the queued blocks through the system's sound output. SDL's audio
// thread pulls from the head block; a finished block is handed back.
class CWaveOutSdl : public CWaveOutQueue {
public:
  // Number of SDL output devices plus one for the system default (device 0).
  static int DeviceCount();
  // Null when the device cannot be opened with the format.
  static CWaveOutSdl* Open(int index, const WaveFormat& format, ThreadId notifyThread);
  ~CWaveOutSdl() override;

  void Reset() override;
  uint32_t LatencyFrames() const override { return m_BufferFrames; }
  uint32_t PeriodFrames() const override { return m_BufferFrames; }
  uint64_t DropOutCount() const override { return m_DropOuts.load(std::memory_order_relaxed); }

private:
  CWaveOutSdl(const WaveFormat& format, ThreadId notifyThread);
  static void Callback(void* self, uint8_t* stream, int length);
  void Fill(uint8_t* stream, int length);
  void CountDropOut(bool paused, bool shortOfAudio);

  uint32_t m_Device = 0;   // SDL_AudioDeviceID
  uint32_t m_Played = 0;   // bytes of the head block already played
  uint32_t m_BufferFrames = 0;  // what SDL gave
  // An under-run is counted once, when a callback comes up short after one
  // that was filled; the callbacks before the first block do not count.
  bool m_Streaming = false;
  std::atomic<uint64_t> m_DropOuts{0};
};
