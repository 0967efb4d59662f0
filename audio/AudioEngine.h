#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "audio/BlockCommand.h"
#include "audio/ChannelStrip.h"
#include "audio/Metronome.h"
#include "audio/MixWorkers.h"
#include "audio/RenderAhead.h"
#include "audio/StripGroups.h"
#include "instruments/FilterBatch.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/WaveOut.h"
#include "ui/PageOwner.h"

// Turns the channel strips and the metronome into a continuous 16-bit PCM
// stream. A ring of small blocks is always queued on the output device; the
// mixing thread takes each played block back, lets the sequencer advance,
// mixes the next block into it under g_AudioLock and queues it again. A
// device that plays in real time gets only as many blocks as its buffer
// needs (one period and one block), so that what is mixed is heard soon;
// an offline render keeps all 32 queued.
class CAudioEngine : public CPageOwner {
public:
  static constexpr int kBlockCount = 32;
  static constexpr int kMaxChannels = 16;
  static constexpr int kDefaultMasterVolume = 32;  // 0..64
  static constexpr uint32_t kFirstPassBytes = 8;   // the device starts calling back almost at once
  static constexpr int kNotifyId = 255;            // NotifyEffects' widget id
  static constexpr uint8_t kMixerTag = 3;

  // Called on the mixing thread for every message it takes, before the mix.
  using SequencerTick = void (*)(void* context);

  CAudioEngine();
  ~CAudioEngine() override;
  CAudioEngine(const CAudioEngine&) = delete;
  CAudioEngine& operator=(const CAudioEngine&) = delete;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override {
    (void)list;
    (void)widget;
  }

  // False when already open, on a channel count outside 1..16, without
  // memory, or when no output device accepts the format.
  bool Start(int sampleRate, bool stereo, int channelCount);
  // Returns only after the mixing thread has ended; true. Never called with
  // the audio lock held: the thread may be waiting for it to finish its mix.
  bool Stop();
  bool IsOpen() const { return m_Open; }
  // The device buffer the studio asks for (the latency setting), in frames.
  // While open it takes effect at once: the stream is opened again at the
  // new size, the strips, the song position and the clock carry on. False
  // when no device takes it (the engine then plays on the silent device).
  bool SetBufferFrames(uint32_t frames);
  // False when no sound device opened and the engine plays on a silent
  // device at the real pace instead.
  bool HasSoundDevice() const { return m_SoundDevice; }
  // Blocks kept queued on the device now.
  int QueuedBlocks() const { return m_QueueDepth; }
  // Frames from the block being mixed until it is heard, at most: the blocks
  // queued ahead of it and the device's own latency (main thread, while open).
  // The live clock gets the lag as it is at each block (CAudioClock::SetHeardLag).
  uint32_t OutputLatencyFrames() const;
  // Under-runs the devices counted since the engine first started (main thread).
  uint64_t DropOutCount() const;
  // Frames mixed for devices that play in real time since the engine first
  // started: the live clock's frame count.
  uint64_t MixedFrames() const { return m_MixedFrames.load(std::memory_order_relaxed); }

  CChannelStrip* GetStrip(int channel);
  CInstrument* GetInstrument(int channel);
  // Under the audio lock (the strip calls SetSampleRate and keeps the object).
  void AttachInstrument(CInstrument* instrument, int channel);
  void DetachInstrument(int channel);
  void InsertEffect(CEffect* effect, int channel, int slot);
  void RemoveEffect(int channel, int slot);
  // g_AudioLock for callers outside the engine (patch loading).
  void Lock();
  void Unlock();

  // Does nothing while stopped; the value is kept within 0..64.
  void SetMasterVolume(int volume);
  // The mixer as a new engine has it: every strip's settings, solo off and
  // the master volume at its default (the strips' effects stay in place).
  void ResetMixer();
  int GetMasterVolume() const { return m_MasterVolume.load(std::memory_order_relaxed); }
  // 0..15: that strip's peak; 16 or more: the larger master meter.
  int GetLevel(int index);
  void SetBypassEffects(bool bypass);
  bool GetBypassEffects() const { return m_Bypass.load(std::memory_order_relaxed); }
  // 0 = no solo, 1..16 = the only channel that sounds; from the next block.
  void SetSolo(int channel) { m_Solo.store(channel, std::memory_order_relaxed); }
  int GetSolo() const { return m_Solo.load(std::memory_order_relaxed); }
  void SetMute(int channel, bool mute);
  bool GetMute(int channel);
  void SetMetronome(bool on) { m_MetronomeOn.store(on, std::memory_order_relaxed); }
  // Stems of an offline render: -1 mixes everything; 0..15 lets only that
  // channel's strip into the output, without the metronome. Every strip
  // still renders, so the instruments and effects that share state (the
  // random source, the gappers' gate) run exactly as in the full mix.
  void SetStemChannel(int channel) { m_StemChannel.store(channel, std::memory_order_relaxed); }
  int GetStemChannel() const { return m_StemChannel.load(std::memory_order_relaxed); }
  bool IsMetronomeOn() const { return m_MetronomeOn.load(std::memory_order_relaxed); }
  // On a device that plays in real time, a click for a beat `leadMs` before
  // the end of the block about to be mixed starts on the beat's own frame;
  // otherwise (renders, or a lead below 0) at the block's start.
  void MetronomeClick(bool accent, int leadMs = -1);
  // Every insert effect receives HandleEvent with id 255 and the value in
  // the widget's flag word (the bar length in ticks).
  void NotifyEffects(int value);

  // The mixer chunk of the song file.
  bool SaveMixer(FILE* file);
  // The tag has been read by the caller. False as soon as a read or a strip
  // chunk fails.
  bool LoadMixer(FILE* file);

  void SetSequencerTick(SequencerTick tick, void* context);
  // Milliseconds the last mix took (0 until measured).
  double GetMixingTime() const { return m_MixingTime.load(std::memory_order_relaxed); }
  unsigned GetMeterLeft() const { return m_MeterLeft.load(std::memory_order_relaxed); }
  unsigned GetMeterRight() const { return m_MeterRight.load(std::memory_order_relaxed); }

  int GetSampleRate() const { return m_SampleRate; }
  bool IsStereo() const { return m_Stereo; }
  int GetChannelCount() const { return m_ChannelCount; }
  unsigned GetBlockBytes() const { return m_BlockBytes; }
  unsigned GetFramesPerBlock() const { return m_FramesPerBlock; }
  CMetronome& GetMetronome() { return m_Metronome; }

  // Bytes per block for a format: about 4 ms, a multiple of 8.
  static unsigned BlockBytesFor(unsigned sampleRate, unsigned bytesPerFrame);
  // Mixes one block into `block` (exposed for the mixing thread and measurement).
  void Mix(int16_t* block);
  // An offline render's pool: the strips' instruments and effects then render
  // on its threads, the strips added in channel order afterwards, which gives
  // the same bytes as one thread. Null (the studio's way): all on the mixing
  // thread. Set while the engine is stopped.
  void SetMixWorkers(CMixWorkers* workers) { m_Workers = workers; }

  // An offline render with a pool of kAheadThreads or more, on the device
  // that plays at once: from the next block on, the mixing thread only takes
  // the sequencer ticks and adds the blocks up, while the pool's threads render
  // the strips ahead, each at its own pace, up to the 31 blocks the device
  // queues before it plays one. What the sequencer tells the channels
  // meanwhile is kept (Defer) and done just before each strip renders the
  // block it belongs to, so the samples are those of block after block. The
  // engine holds g_AudioLock meanwhile (the pool works under it), so the
  // main thread's changes wait until it ends. Only on the mixing thread, in
  // the sequencer tick; off renders and adds up every block taken. Does
  // nothing without a pool of kAheadThreads: with fewer, the strips of each
  // block shared out among all threads (the mixing thread's too) go faster.
  void SetRenderAhead(bool on);
  static constexpr int kAheadThreads = 4;
  bool RendersAhead() const { return m_Ahead.IsOn(); }
  // While rendering ahead: what the sequencer tells a channel or the
  // metronome in the block whose tick runs, to be done just before that
  // block renders.
  void Defer(const BlockCommand& command);

private:
  static int MixingThread(void* engine);
  void RunMixingLoop();
  // Mixes into and re-queues a block the device handed back.
  void Refill(WaveHeader* header);
  // Hands the block back to the device for its next turn.
  void Requeue(WaveHeader* header);
  // A block came back: the live clock learns how far behind what is heard is.
  void NoteHandBack(const WaveHeader* header);
  void UpdateMeters();
  // Whether strip `channel` is silent in this block, with channel `solo`
  // (1-based, 0 for none) soloed.
  bool MutedInBlock(int channel, int solo) const;
  void DecideMutes(int solo);
  // Render every strip's work buffer for the block, then AddStrips adds them.
  void RenderOneByOne();
  void AddStrips(int16_t* block, int stem);
  // Renders the strips on the pool and adds each to `block` as soon as it
  // and the strips before it are done.
  void RenderSideBySide(int16_t* block, int stem);
  // Renders strips[0..count) as RenderOneByOne does, with `batch`; `timed`
  // measures what each strip cost and marks each one done.
  void RenderStrips(const int* strips, int count, CFilterBatch& batch, bool timed);
  static void RenderGroupJob(void* engine, int item);
  bool OpenDevice();
  void QueueFirstPass();
  // The device, its blocks and the mixing thread; false when no device opened.
  bool OpenStream();
  void CloseStream(uint32_t drainMs);
  static int QueueDepthFor(uint32_t periodFrames, uint32_t framesPerBlock);
  // Frames into the block about to be mixed at which a beat `leadMs` before
  // its end falls.
  unsigned BeatFrameInBlock(int leadMs) const;
  // Undoes what Start made before the device opened.
  void ReleaseStartResources();
  void EndThread();

  CWaveOut* m_Device = nullptr;
  WaveFormat m_Format;
  WaveHeader* m_Headers = nullptr;
  CThread m_Thread;
  CEvent m_QuitEvent;
  std::atomic<bool> m_Quitting{false};  // set with m_QuitEvent, seen within a batch of messages
  CEvent m_StoppedEvent;
  bool m_Open = false;
  std::atomic<bool> m_MetronomeOn{false};
  ParamDesc m_Page[2];
  std::atomic<int> m_Solo{0};
  std::atomic<int> m_StemChannel{-1};
  CChannelStrip* m_Strips = nullptr;
  int16_t* m_BlockMemory = nullptr;  // 32 consecutive blocks
  int16_t* m_CurrentBlock = nullptr;
  int m_SampleRate = 44100;
  int m_ChannelCount = 0;
  unsigned m_BlockBytes = 0;
  unsigned m_TotalBytes = 0;
  unsigned m_BytesPerFrame = 4;
  unsigned m_FramesPerBlock = 0;
  bool m_Stereo = true;
  std::atomic<int> m_MasterVolume{kDefaultMasterVolume};
  CMetronome m_Metronome;
  std::atomic<unsigned> m_MeterLeft{0};
  std::atomic<unsigned> m_MeterRight{0};
  std::atomic<bool> m_Bypass{false};
  std::atomic<double> m_MixingTime{0.0};
  std::atomic<SequencerTick> m_Tick{nullptr};
  std::atomic<void*> m_TickContext{nullptr};
  // Side-by-side mixing: the strips of each job item, each item's filter
  // batch, and what each strip made.
  CMixWorkers* m_Workers = nullptr;
  CStripGroups m_Groups;
  bool m_Shares[kMaxChannels] = {};
  // The side-by-side mixes' count.
  uint32_t m_MixNumber = 0;
  // Made by Start (a hundred kilobytes each); without them every strip
  // renders whole.
  CFilterBatch* m_Batches = nullptr;
  // Each strip's own line: the pool's threads write them block after block.
  struct alignas(64) StripFlags {
    bool muted = false;
    bool produced = false;
    std::atomic<uint32_t> done{0};  // the last side-by-side mix in which the strip was done
  };
  StripFlags m_Flags[kMaxChannels];
  bool m_PlaysAtOnce = false;  // the device plays each block as it is written
  bool m_SoundDevice = false;  // the selected backend opened (not the silent stand-in)
  int m_QueueDepth = kBlockCount;
  std::atomic<uint64_t> m_MixedFrames{0};
  uint64_t m_ClosedDropOuts = 0;  // counted by the streams closed before this one
  // Frames this stream was given and handed back (mixing thread): what the
  // device still holds is their difference.
  uint64_t m_StreamWritten = 0;
  uint64_t m_StreamPlayed = 0;
  friend class CRenderAhead;  // renders the strips as the mixing thread would
  CRenderAhead m_Ahead{*this};
};

// The program's one audio engine.
extern CAudioEngine g_Engine;
