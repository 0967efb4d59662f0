#pragma once
#include <cstdint>

#include "platform/MessageQueue.h"

// The waveform-audio output device: a 16-bit PCM stream fed with queued
// blocks. Every played block is handed back by posting MSG_WAVE_OUT_DONE
// (lParam: its header) to the thread named at open.

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The stream format, field for field as the program fills it.
struct WaveFormat {
  uint16_t formatTag = WAVE_FORMAT_PCM;
  uint16_t channels = 0;        // 1 or 2
  uint32_t samplesPerSec = 0;   // Hz
  uint32_t avgBytesPerSec = 0;  // samplesPerSec x blockAlign
  uint16_t blockAlign = 0;      // bytes per frame
  uint16_t bitsPerSample = 0;   // 16
  uint16_t extraSize = 0;
};

// Header flags.
constexpr uint32_t WHDR_DONE = 0x01;      // handed back by the device
constexpr uint32_t WHDR_PREPARED = 0x02;  // prepared for the device
constexpr uint32_t WHDR_INQUEUE = 0x10;   // queued and not yet played

// One block: its address and length are the caller's; the rest is the device's.
struct WaveHeader {
  char* data = nullptr;
  uint32_t bufferLength = 0;  // bytes
  uint32_t flags = 0;
  WaveHeader* next = nullptr;
};

// Device volume word: left in the low 16 bits, right in the high 16 bits,
// 0xFFFF = unity. A mono stream follows the left half.
constexpr uint32_t WAVE_VOLUME_FULL = 0xFFFFFFFFu;

// One open output stream.
class CWaveOut {
public:
  virtual ~CWaveOut() = default;

  // Stops taking blocks; queued blocks wait.
  virtual void Pause() = 0;
  // Takes blocks again after Pause.
  virtual void Restart() = 0;
  // Hands back every queued block at once (each with its done message).
  virtual void Reset() = 0;
  // False when the header is unusable (no data, or queued).
  virtual bool Prepare(WaveHeader* header) = 0;
  virtual bool Unprepare(WaveHeader* header) = 0;
  // Queues a prepared block behind the others.
  virtual bool Write(WaveHeader* header) = 0;

  // Frames from a block's hand-over to the device until its first sample is
  // heard: the device's own buffering and the output latency it reports,
  // not counting the blocks still waiting in the queue. 0 when unknown.
  virtual uint32_t LatencyFrames() const { return 0; }
  // The granularity at which the device takes audio (its period or
  // buffer), in frames. 0 when the device takes block by block.
  virtual uint32_t PeriodFrames() const { return 0; }
  // Under-runs since the stream opened: the device wanted audio and found no
  // block ready (or its server reported an xrun). Counted on the device's
  // thread without waiting; read from any thread.
  virtual uint64_t DropOutCount() const { return 0; }
};

// Which implementation the device functions use. The program's start-up
// picks the sound output; tests use a null device.
enum class WaveOutBackend {
  None,          // no output device at all
  NullRealTime,  // consumes blocks at the pace real playback would
  NullVirtual,   // consumes blocks as fast as they come, on the virtual clock
  Sdl,           // the system's sound output
  Jack,          // a running JACK server
};

void SelectWaveOutBackend(WaveOutBackend backend);
WaveOutBackend SelectedWaveOutBackend();
// Whether the selected backend is sound hardware that needs time to settle
// when a stream starts and to finish its blocks when it stops; the null
// devices need none.
bool WaveOutNeedsSettling();

// The buffer the program asks of the device, in frames: the latency setting.
// Read by WaveOutOpen, so a new size takes effect with the next stream; the
// device may round it or follow a server's period instead (PeriodFrames says
// what it got). Kept within kMinBufferFrames..kMaxBufferFrames.
constexpr uint32_t kDefaultBufferFrames = 256;
constexpr uint32_t kMinBufferFrames = 32;
constexpr uint32_t kMaxBufferFrames = 8192;
void SetWaveOutBufferFrames(uint32_t frames);
uint32_t WaveOutBufferFrames();

// Whether the JACK output connects its ports to the system's playback ports
// when it opens (the default) or leaves the connections to the user.
void SetWaveOutAutoConnect(bool on);
bool WaveOutAutoConnect();

// Number of output devices of the selected backend.
int WaveOutDeviceCount();
// Opens device `index` (0 = the default output) with the format; done
// messages go to `notifyThread`. Null when the device refuses.
CWaveOut* WaveOutOpen(int index, const WaveFormat& format, ThreadId notifyThread);
// A silent device that takes blocks at the pace real playback would, for a
// program whose sound device would not open (it still plays, unheard).
// Null only when the format is unplayable.
CWaveOut* WaveOutOpenStandIn(const WaveFormat& format, ThreadId notifyThread);
// Stops the stream (without handing back its blocks) and frees it.
void WaveOutClose(CWaveOut* device);

// The device volume, applied to every stream's samples on their way out.
uint32_t WaveOutGetVolume();
void WaveOutSetVolume(uint32_t volume);

// Receives what a null device consumed, after the device volume: whole
// interleaved 16-bit frames, called on the device's thread before the block
// is handed back. Set it before opening; null turns capture off.
using WaveOutSink = void (*)(void* context, const int16_t* samples, uint32_t sampleCount);
void SetWaveOutCaptureSink(WaveOutSink sink, void* context);
// The sink set now (null when capture is off), so that it can be put back.
WaveOutSink GetWaveOutCaptureSink(void** context);
