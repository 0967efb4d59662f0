#pragma once
#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/LockFreeQueue.h"
#include "platform/WaveOut.h"

struct _jack_client;
struct _jack_port;
struct soxr;

// Plays the queued blocks through a JACK server as the client "Quavrion",
// with the ports out_1 and out_2 (out_1 alone in mono), at the server's
// period. A server at another rate than the stream's gets the stream
// resampled to its own.
//
// The server's process thread must never wait: written blocks reach it
// through a lock-free queue, and every block it has finished goes back
// through another to a hand-back thread of the device's own, which marks it
// done and posts its message.
class CWaveOutJack : public CWaveOut {
public:
  // Null (saying why on stderr) when no server answers or it refuses the client.
  static CWaveOutJack* Open(const WaveFormat& format, ThreadId notifyThread);
  ~CWaveOutJack() override;

  void Pause() override;
  void Restart() override;
  void Reset() override;
  bool Prepare(WaveHeader* header) override;
  bool Unprepare(WaveHeader* header) override;
  bool Write(WaveHeader* header) override;

  // In the stream's frames: the server's playback latency from our ports
  // and the resampler's delay.
  uint32_t LatencyFrames() const override;
  // The server's period in the stream's frames.
  uint32_t PeriodFrames() const override;
  // Periods that found no block ready, and the server's xruns.
  uint64_t DropOutCount() const override;

  // The server's rate (Hz), and whether the stream is resampled to it.
  uint32_t ServerRate() const { return m_ServerRate; }
  bool Resamples() const { return m_Resampler != nullptr; }

private:
  // Blocks queued at once are far fewer: the engine's ring.
  static constexpr size_t kQueueCapacity = 256;
  // The largest period the process thread fills in one pass; longer ones
  // take several.
  static constexpr uint32_t kChunkFrames = 1024;

  CWaveOutJack(const WaveFormat& format, ThreadId notifyThread);
  bool MakeResampler();
  // Our ports to the first two physical outputs (mono to both).
  void Connect();
  uint32_t ToStreamFrames(double serverFrames) const;

  static int OnProcess(uint32_t frames, void* self);
  static int OnXrun(void* self);
  static int OnBufferSize(uint32_t frames, void* self);
  static void OnShutdown(void* self);

  // ---- the process thread's
  void Play(float* const* ports, uint32_t frames);
  // m_Mix (interleaved, full scale 1.0) into the ports at `offset`, with the device volume.
  void ToPorts(float* const* ports, uint32_t offset, uint32_t frames);
  // Fill `frames` (at most kChunkFrames) interleaved frames from the blocks;
  // the frames they held.
  uint32_t Copy(float* out, uint32_t frames);
  uint32_t Resample(float* out, uint32_t frames, bool fromBlocks);
  // The current block, taking the next when there is none; null when none waits.
  WaveHeader* CurrentBlock();
  uint32_t FramesLeft() const;
  const int16_t* CurrentSamples() const;
  // The current block is played: it goes back.
  void FinishCurrent();
  void ServeReset();

  // ---- the hand-back side
  void HandBackLoop();
  // Marks every finished block done and posts its message.
  void HandBackFinished();
  // Reset without the process thread (the server is gone or did not answer).
  void TakeEverything();

  const WaveFormat m_Format;
  const ThreadId m_NotifyThread;
  const uint32_t m_Channels;
  _jack_client* m_Client = nullptr;
  _jack_port* m_Ports[2] = {nullptr, nullptr};
  uint32_t m_ServerRate = 0;
  soxr* m_Resampler = nullptr;
  double m_ResamplerDelay = 0;  // in the server's frames

  CLockFreeQueue<WaveHeader*, kQueueCapacity> m_Queued;    // written, not yet taken
  CLockFreeQueue<WaveHeader*, kQueueCapacity> m_Finished;  // played, not yet handed back

  // The process thread's own.
  WaveHeader* m_Current = nullptr;
  uint32_t m_CurrentFrame = 0;  // frames of the current block already played
  bool m_Primed = false;        // a whole period has been played: from now on a short one is a drop-out
  bool m_Starved = false;       // the last period came up short
  size_t m_FinishedCount = 0;
  float m_Mix[kChunkFrames * 2] = {};

  std::atomic<bool> m_Paused{false};
  std::atomic<bool> m_ServerGone{false};
  std::atomic<uint32_t> m_ResetAsked{0};
  std::atomic<uint32_t> m_ResetServed{0};
  std::atomic<uint32_t> m_Period{0};           // server frames
  std::atomic<uint32_t> m_PortLatency{0};      // server frames
  std::atomic<uint64_t> m_DropOuts{0};

  // The hand-back side. The process thread wakes it with a semaphore, whose
  // post never waits.
  sem_t m_Wake;
  std::mutex m_Mutex;                  // header flags, the in-flight count, closing
  std::condition_variable m_HandedBack;  // the in-flight count fell
  int m_InFlight = 0;               // written and not yet handed back
  bool m_Closing = false;
  std::thread m_HandBack;
};
