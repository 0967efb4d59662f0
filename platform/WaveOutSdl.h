#pragma once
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

private:
  CWaveOutSdl(const WaveFormat& format, ThreadId notifyThread);
  static void Callback(void* self, uint8_t* stream, int length);
  void Fill(uint8_t* stream, int length);

  uint32_t m_Device = 0;   // SDL_AudioDeviceID
  uint32_t m_Played = 0;   // bytes of the head block already played
};
