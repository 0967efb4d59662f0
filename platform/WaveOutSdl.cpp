#include "platform/WaveOutSdl.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>

#include "platform/WaveOutQueue.h"

namespace {
bool InitAudio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

// The header's flags are read by the writer and set by the hand-back thread.
uint32_t Flags(const WaveHeader* header) { return __atomic_load_n(&header->flags, __ATOMIC_ACQUIRE); }
void SetFlags(WaveHeader* header, uint32_t flags) { __atomic_store_n(&header->flags, flags, __ATOMIC_RELEASE); }
}  // namespace

CWaveOutSdl::CWaveOutSdl(const WaveFormat& format, ThreadId notifyThread)
    : m_Format(format), m_NotifyThread(notifyThread) {
  sem_init(&m_FinishedSignal, 0, 0);
  m_HandBackThread = std::thread(&CWaveOutSdl::HandBackLoop, this);
}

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
  // A sound card plays a buffer after the one it took last; the disk and
  // dummy drivers "play" each buffer the moment they take it.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool immediate = driver && (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0);
  self->m_LatencyFrames = immediate ? 0 : have.samples;
  SDL_PauseAudioDevice(self->m_Device, 0);  // our own pause flag decides what plays
  return self;
}

CWaveOutSdl::~CWaveOutSdl() {
  if (m_Device != 0) SDL_CloseAudioDevice(m_Device);  // waits for the callback to end
  m_Closing.store(true, std::memory_order_release);
  sem_post(&m_FinishedSignal);
  m_HandBackThread.join();
  sem_destroy(&m_FinishedSignal);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CWaveOutSdl::Prepare(WaveHeader* header) {
  if (!header || !header->data || (Flags(header) & WHDR_INQUEUE)) return false;
  SetFlags(header, Flags(header) | WHDR_PREPARED);
  return true;
}

bool CWaveOutSdl::Unprepare(WaveHeader* header) {
  if (!header || (Flags(header) & WHDR_INQUEUE)) return false;  // still playing
  SetFlags(header, Flags(header) & ~WHDR_PREPARED);
  return true;
}

bool CWaveOutSdl::Write(WaveHeader* header) {
  if (!header) return false;
  const uint32_t flags = Flags(header);
  if (!(flags & WHDR_PREPARED) || (flags & WHDR_INQUEUE)) return false;
  header->next = nullptr;
  SetFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
  if (m_Queued.Push(header)) return true;
  SetFlags(header, flags);
  return false;
}

// SDL holds the callback back while paused, so the blocks are the caller's
// for that moment; they go back in the order they were written.
void CWaveOutSdl::Reset() {
  if (m_Device != 0) SDL_PauseAudioDevice(m_Device, 1);
  if (m_Current) Finish(m_Current);
  m_Current = nullptr;
  m_Played = 0;
  m_Streaming = false;
  WaveHeader* header = nullptr;
  while (m_Queued.Pop(&header)) Finish(header);
  if (m_Device != 0) SDL_PauseAudioDevice(m_Device, 0);
}

void CWaveOutSdl::Finish(WaveHeader* header) {
  m_Finished.Push(header);  // never full: it holds at most the blocks written
  sem_post(&m_FinishedSignal);  // wakes the thread; never waits
}

void CWaveOutSdl::HandBackLoop() {
  for (;;) {
    while (sem_wait(&m_FinishedSignal) != 0 && errno == EINTR) {
    }
    WaveHeader* header = nullptr;
    while (m_Finished.Pop(&header)) {
      SetFlags(header, (Flags(header) & ~WHDR_INQUEUE) | WHDR_DONE);
      PostThreadMessage(m_NotifyThread, MSG_WAVE_OUT_DONE, 0, reinterpret_cast<intptr_t>(header));
    }
    if (m_Closing.load(std::memory_order_acquire)) return;
  }
}

void CWaveOutSdl::CountDropOut(bool paused, bool shortOfAudio) {
  if (!paused && shortOfAudio && m_Streaming) m_DropOuts.fetch_add(1, std::memory_order_relaxed);
  m_Streaming = !paused && !shortOfAudio;
}

void CWaveOutSdl::Callback(void* self, uint8_t* stream, int length) {
  static_cast<CWaveOutSdl*>(self)->Fill(stream, length);
}

void CWaveOutSdl::Fill(uint8_t* stream, int length) {
  const uint32_t volume = WaveOutGetVolume();
  const bool paused = m_Paused.load(std::memory_order_relaxed);
  uint32_t left = static_cast<uint32_t>(length);
  while (left > 0 && !paused) {
    if (!m_Current) {
      if (!m_Queued.Pop(&m_Current)) break;
      m_Played = 0;
    }
    uint32_t available = m_Current->bufferLength - m_Played;
    uint32_t take = available < left ? available : left;
    take -= take % m_Format.blockAlign;  // whole frames only
    if (take > 0) {
      ApplyDeviceVolume(reinterpret_cast<const int16_t*>(m_Current->data + m_Played),
                        reinterpret_cast<int16_t*>(stream), take / 2, m_Format.channels, volume);
      stream += take;
      left -= take;
      m_Played += take;
    }
    if (m_Current->bufferLength - m_Played < m_Format.blockAlign) {  // a partial last frame is dropped
      Finish(m_Current);
      m_Current = nullptr;
    } else if (take == 0) {
      break;
    }
  }
  if (left > 0) std::memset(stream, 0, left);  // underrun or paused: silence
  CountDropOut(paused, left > 0);
}
