#include "platform/WaveOutSdl.h"

#include <SDL.h>

#include <cstring>

#include "platform/SdlAppName.h"

namespace {
// More blocks than a callback can finish at once; the rest wait for the next.
constexpr int kMaxHandBack = 64;

bool InitAudio() {
  NameSdlApplication();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
}  // namespace

CWaveOutSdl::CWaveOutSdl(const WaveFormat& format, ThreadId notifyThread)
    : CWaveOutQueue(format, notifyThread) {}

int CWaveOutSdl::DeviceCount() {
  if (!InitAudio()) return 0;
  int named = SDL_GetNumAudioDevices(0);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return 1 + (named > 0 ? named : 0);
}

CWaveOutSdl* CWaveOutSdl::Open(int index, const WaveFormat& format, ThreadId notifyThread) {
  if (!InitAudio()) return nullptr;
  CWaveOutSdl* self = new CWaveOutSdl(format, notifyThread);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.samplesPerSec);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = static_cast<Uint16>(WaveOutBufferFrames());
  want.callback = &CWaveOutSdl::Callback;
  want.userdata = self;
  const char* name = index == 0 ? nullptr : SDL_GetAudioDeviceName(index - 1, 0);
  SDL_AudioSpec have{};
  // No changes allowed: the blocks are written in exactly this format.
  self->m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (self->m_Device == 0) {
    delete self;  // its destructor balances the subsystem reference
    return nullptr;
  }
  self->m_BufferFrames = have.samples;
  SDL_PauseAudioDevice(self->m_Device, 0);  // our own pause flag decides what plays
  return self;
}

CWaveOutSdl::~CWaveOutSdl() {
  if (m_Device != 0) SDL_CloseAudioDevice(m_Device);  // waits for the callback to end
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CWaveOutSdl::Reset() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Played = 0;
  }
  CWaveOutQueue::Reset();
}

void CWaveOutSdl::CountDropOut(bool paused, bool shortOfAudio) {
  if (!paused && shortOfAudio && m_Streaming) m_DropOuts.fetch_add(1, std::memory_order_relaxed);
  m_Streaming = !paused && !shortOfAudio;
}

void CWaveOutSdl::Callback(void* self, uint8_t* stream, int length) {
  static_cast<CWaveOutSdl*>(self)->Fill(stream, length);
}

void CWaveOutSdl::Fill(uint8_t* stream, int length) {
  WaveHeader* finished[kMaxHandBack];
  int finishedCount = 0;
  uint32_t volume = WaveOutGetVolume();
  uint32_t left = static_cast<uint32_t>(length);
  bool paused = false;
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    paused = m_Paused;
    while (left > 0 && !m_Paused && m_Head && finishedCount < kMaxHandBack) {
      uint32_t available = m_Head->bufferLength - m_Played;
      uint32_t take = available < left ? available : left;
      take -= take % m_Format.blockAlign;  // whole frames only
      if (take > 0) {
        ApplyDeviceVolume(reinterpret_cast<const int16_t*>(m_Head->data + m_Played),
                          reinterpret_cast<int16_t*>(stream), take / 2, m_Format.channels,
                          volume);
        stream += take;
        left -= take;
        m_Played += take;
      }
      if (m_Head->bufferLength - m_Played < m_Format.blockAlign) {  // a partial last frame is dropped
        finished[finishedCount++] = PopHeadLocked();
        m_Played = 0;
      } else if (take == 0) {
        break;
      }
    }
  }
  if (left > 0) std::memset(stream, 0, left);  // underrun or paused: silence
  CountDropOut(paused, left > 0);
  for (int i = 0; i < finishedCount; ++i) HandBack(finished[i]);
}
