/*
 * Keeps the process-wide sound settings in atomics and chooses the device class for each new
 * stream. Opening checks the format and the index first, then hands over to the selected backend;
 * the caller owns the stream it gets and ends it with WaveOutClose. A change of backend affects
 * later opens, not a stream that is already there.
 */
#include "platform/WaveOut.h"

#include <algorithm>
#include <atomic>

#include "platform/WaveOutNull.h"
#ifdef QUAVRION_HAVE_JACK
#include "platform/WaveOutJack.h"
#endif
#include "platform/WaveOutSdl.h"

namespace {
std::atomic<WaveOutBackend> g_Backend{WaveOutBackend::NullRealTime};
std::atomic<uint32_t> g_Volume{WAVE_VOLUME_FULL};
std::atomic<WaveOutSink> g_Sink{nullptr};
std::atomic<void*> g_SinkContext{nullptr};
std::atomic<uint32_t> g_BufferFrames{kDefaultBufferFrames};
std::atomic<bool> g_AutoConnect{true};

constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 192000;

// The formats any backend plays: 16-bit PCM, mono or stereo, consistent fields.
bool IsPlayable(const WaveFormat& f) {
  // Stereo at 44100 Hz passes only with blockAlign 4 and avgBytesPerSec 44100 x 4 = 176400, so the
  // devices can divide by blockAlign and count whole frames.
  return f.formatTag == WAVE_FORMAT_PCM && f.bitsPerSample == 16 &&
         (f.channels == 1 || f.channels == 2) && f.blockAlign == f.channels * 2 &&
         f.samplesPerSec >= kMinRate && f.samplesPerSec <= kMaxRate &&
         f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}
}  // namespace

void SelectWaveOutBackend(WaveOutBackend backend) { g_Backend.store(backend); }

WaveOutBackend SelectedWaveOutBackend() { return g_Backend.load(); }

void SetWaveOutBufferFrames(uint32_t frames) {
  // Out-of-range sizes are moved to the nearest limit, not refused: 0 becomes 32 and 10000 becomes
  // 8192.
  g_BufferFrames.store(std::clamp(frames, kMinBufferFrames, kMaxBufferFrames), std::memory_order_relaxed);
}

uint32_t WaveOutBufferFrames() { return g_BufferFrames.load(std::memory_order_relaxed); }

bool WaveOutNeedsSettling() {
  const WaveOutBackend backend = g_Backend.load();
  return backend == WaveOutBackend::Sdl || backend == WaveOutBackend::Jack;
}

void SetWaveOutAutoConnect(bool on) { g_AutoConnect.store(on); }

bool WaveOutAutoConnect() { return g_AutoConnect.load(); }

int WaveOutDeviceCount() {
  switch (g_Backend.load()) {
    case WaveOutBackend::None:
      return 0;
    case WaveOutBackend::Sdl:
      return CWaveOutSdl::DeviceCount();
#ifndef QUAVRION_HAVE_JACK
    // In a build without JACK the backend can still be selected; a count of 0 then makes
    // WaveOutOpen refuse every index.
    case WaveOutBackend::Jack:
      return 0;
#endif
    default:
      return 1;
  }
}

CWaveOut* WaveOutOpen(int index, const WaveFormat& format, ThreadId notifyThread) {
  // With the backend None the count is 0, so even index 0 ends here.
  if (!IsPlayable(format) || index < 0 || index >= WaveOutDeviceCount()) return nullptr;
  switch (g_Backend.load()) {
    case WaveOutBackend::NullRealTime:
    case WaveOutBackend::NullVirtual:
      // The null device gets the capture sink and context that are set at this moment.
      return new CWaveOutNull(format, notifyThread,
                              g_Backend.load() == WaveOutBackend::NullVirtual, g_Sink.load(),
                              g_SinkContext.load());
    case WaveOutBackend::Sdl:
      return CWaveOutSdl::Open(index, format, notifyThread);
#ifdef QUAVRION_HAVE_JACK
    case WaveOutBackend::Jack:
      return CWaveOutJack::Open(format, notifyThread);
#endif
    default:
      return nullptr;
  }
}

CWaveOut* WaveOutOpenStandIn(const WaveFormat& format, ThreadId notifyThread) {
  if (!IsPlayable(format)) return nullptr;
  // Here false means the real-time pace, whatever backend is selected; the device count is not
  // asked, so this works where WaveOutOpen gave null.
  return new CWaveOutNull(format, notifyThread, false, g_Sink.load(), g_SinkContext.load());
}

// The virtual destructor runs the backend's own teardown; null is ignored by delete.
void WaveOutClose(CWaveOut* device) { delete device; }

uint32_t WaveOutGetVolume() { return g_Volume.load(std::memory_order_relaxed); }

void WaveOutSetVolume(uint32_t volume) { g_Volume.store(volume, std::memory_order_relaxed); }

void SetWaveOutCaptureSink(WaveOutSink sink, void* context) {
  g_SinkContext.store(context);
  g_Sink.store(sink);
}

WaveOutSink GetWaveOutCaptureSink(void** context) {
  if (context) *context = g_SinkContext.load();
  return g_Sink.load();
}
