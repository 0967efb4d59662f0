#include "audio/AudioEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "audio/AudioClock.h"
#include "audio/AudioLock.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "ui/Widget.h"

CAudioEngine g_Engine;

namespace {
constexpr uint32_t kRingMs = 128;         // the whole ring holds about 128 ms
constexpr uint32_t kSettleMs = 50;        // lets the thread and the device settle at start
constexpr uint32_t kStopDrainMs = 500;    // lets the device finish with the blocks at stop

// Only sound hardware needs the pauses; the null devices of tests and renders do not.
void Settle(uint32_t ms) {
  if (WaveOutNeedsSettling()) SleepMs(ms);
}
// The quit event is checked between batches. Blocks come back every 4 ms and
// Stop posts a wake-up, so a longer wait never delays anything; it only spares
// the idle studio a thousand timer wake-ups a second.
constexpr uint32_t kMessageWaitMs = 20;
constexpr uint32_t kWakeMessage = 0;  // not a block-done message: the batch runs the tick only
constexpr uint16_t kLabelFlags = 1;
constexpr uint16_t kSliderFlags = 128;
constexpr uint16_t kSliderLength = 120;

class CLockHolder {
public:
  CLockHolder() { g_AudioLock.Enter(); }
  ~CLockHolder() { g_AudioLock.Leave(); }
};
}  // namespace

CAudioEngine::CAudioEngine() {
  m_Name = "Mixer";
  m_GroupLabel = "Group";
  m_Page[0] = ParamDesc{0, 0, PARAM_KIND_LABEL, kLabelFlags, 0, 10, 10, 0, 0, 0, "Master Volume"};
  m_Page[1] = ParamDesc{1, 0, PARAM_KIND_SLIDER, kSliderFlags, kSliderLength, 120, 120, 0, 64,
                        static_cast<float>(kDefaultMasterVolume), "Volume"};
}

CAudioEngine::~CAudioEngine() { Stop(); }

unsigned CAudioEngine::BlockBytesFor(unsigned sampleRate, unsigned bytesPerFrame) {
  unsigned bytes = (sampleRate * bytesPerFrame * kRingMs / 1000) / kBlockCount + 7;
  return bytes & ~7u;
}

bool CAudioEngine::Start(int sampleRate, bool stereo, int channelCount) {
  if (m_Open || sampleRate <= 0 || channelCount < 1 || channelCount > kMaxChannels) return false;
  m_Stereo = stereo;
  m_Strips = new (std::nothrow) CChannelStrip[channelCount];
  if (!m_Strips) return false;
  m_Batches = new (std::nothrow) CFilterBatch[kMaxChannels + 1];
  m_ChannelCount = channelCount;
  m_MasterVolume.store(kDefaultMasterVolume, std::memory_order_relaxed);
  StoreParamValue(&m_Page[1], kDefaultMasterVolume);
  m_SampleRate = sampleRate;
  m_BytesPerFrame = stereo ? 4 : 2;
  m_BlockBytes = BlockBytesFor(static_cast<unsigned>(sampleRate), m_BytesPerFrame);
  m_TotalBytes = m_BlockBytes * kBlockCount;
  m_FramesPerBlock = m_BlockBytes / 2 / (stereo ? 2 : 1);
  m_Metronome.SetSampleRate(sampleRate);
  m_MeterLeft.store(0, std::memory_order_relaxed);  // new strips, new meters
  m_MeterRight.store(0, std::memory_order_relaxed);

  bool prepared = true;
  for (int i = 0; i < channelCount; ++i) {
    CChannelStrip& strip = m_Strips[i];
    prepared = strip.Prepare(sampleRate, m_FramesPerBlock) && prepared;
    strip.SetMasterVolumeSource(&m_MasterVolume);
    strip.SetVolume(CChannelStrip::kDefaultVolume);
    strip.SetChannelNumber(i + 1);
  }
  // malloc's alignment covers the 4 bytes a stereo frame needs.
  m_BlockMemory = prepared ? static_cast<int16_t*>(std::malloc(m_TotalBytes)) : nullptr;
  if (!m_BlockMemory) {
    ReleaseStartResources();
    return false;
  }
  std::memset(m_BlockMemory, 0, m_TotalBytes);
  // Without it the render mixes block by block.
  if (m_Workers && m_Workers->Threads() >= kAheadThreads) m_Ahead.Allocate(m_FramesPerBlock);

  m_Format = WaveFormat{};
  m_Format.channels = stereo ? 2 : 1;
  m_Format.samplesPerSec = static_cast<uint32_t>(sampleRate);
  m_Format.blockAlign = static_cast<uint16_t>(m_Format.channels * 2);
  m_Format.avgBytesPerSec = m_Format.samplesPerSec * m_Format.blockAlign;
  m_Format.bitsPerSample = 16;
  if (!OpenStream()) {
    ReleaseStartResources();
    return false;
  }
  m_Open = true;
  return true;
}

bool CAudioEngine::OpenStream() {
  m_QuitEvent.Reset();
  m_StoppedEvent.Reset();
  if (!m_Thread.CreateSuspended(&CAudioEngine::MixingThread, this)) return false;
  if (!OpenDevice()) {
    EndThread();
    return false;
  }
  m_Device->Pause();
  m_QueueDepth = m_PlaysAtOnce ? kBlockCount : QueueDepthFor(m_Device->PeriodFrames(), m_FramesPerBlock);
  QueueFirstPass();
  // A device that plays in real time moves the song: it advances by the
  // frames mixed. The virtual-clock device of renders moves the virtual clock.
  if (!m_PlaysAtOnce) {
    CAudioClock::SetBlockEnd(MixedFrames());
    CAudioClock::Start(m_Format.samplesPerSec);
  }
  // Best effort: without the right it runs at normal priority. Only sound
  // hardware has deadlines. The virtual-clock device never makes the loop
  // wait, and at real-time priority the loop would keep the main thread off
  // its core until the kernel's real-time limit, close to a second at a time.
  if (WaveOutNeedsSettling()) m_Thread.RaisePriority();
  Settle(kSettleMs);
  m_Thread.Resume();
  Settle(kSettleMs);
  m_Device->Restart();
  return true;
}

// One period for the device to take and one block being mixed meanwhile:
// a block comes back as soon as the device has taken it, and the next is
// ready before the device wants it.
int CAudioEngine::QueueDepthFor(uint32_t periodFrames, uint32_t framesPerBlock) {
  if (framesPerBlock == 0) return kBlockCount;
  const uint32_t period = (periodFrames + framesPerBlock - 1) / framesPerBlock;
  return static_cast<int>(std::clamp<uint32_t>(period + 1, 2, kBlockCount));
}

bool CAudioEngine::SetBufferFrames(uint32_t frames) {
  SetWaveOutBufferFrames(frames);
  if (!m_Open || m_PlaysAtOnce) return true;
  CloseStream(0);
  if (OpenStream()) return true;
  ReleaseStartResources();
  CAudioClock::Stop();
  m_Open = false;
  return false;
}

uint32_t CAudioEngine::OutputLatencyFrames() const {
  if (!m_Device) return 0;
  return m_Device->LatencyFrames() + static_cast<uint32_t>(m_QueueDepth) * m_FramesPerBlock;
}

uint64_t CAudioEngine::DropOutCount() const {
  return m_ClosedDropOuts + (m_Device ? m_Device->DropOutCount() : 0);
}

bool CAudioEngine::OpenDevice() {
  int devices = WaveOutDeviceCount();
  for (int i = 0; i < devices && !m_Device; ++i) m_Device = WaveOutOpen(i, m_Format, m_Thread.GetId());
  m_PlaysAtOnce = SelectedWaveOutBackend() == WaveOutBackend::NullVirtual;
  m_SoundDevice = m_Device != nullptr;
  // Without a sound device the studio still plays, silently and at the real
  // pace; asked for no device at all, it has none.
  if (!m_Device && SelectedWaveOutBackend() != WaveOutBackend::None)
    m_Device = WaveOutOpenStandIn(m_Format, m_Thread.GetId());
  return m_Device != nullptr;
}

void CAudioEngine::QueueFirstPass() {
  m_StreamWritten = static_cast<uint64_t>(m_QueueDepth) * (kFirstPassBytes / m_BytesPerFrame);
  m_StreamPlayed = 0;
  m_Headers = new WaveHeader[kBlockCount];
  char* base = reinterpret_cast<char*>(m_BlockMemory);
  for (int j = 0; j < kBlockCount; ++j) {
    m_Headers[j] = WaveHeader{};
    m_Headers[j].data = base + static_cast<size_t>(j) * m_BlockBytes;
    m_Headers[j].bufferLength = kFirstPassBytes;
    if (j >= m_QueueDepth) continue;
    m_Device->Prepare(&m_Headers[j]);
    m_Device->Write(&m_Headers[j]);
  }
}

void CAudioEngine::EndThread() {
  m_Quitting.store(true, std::memory_order_relaxed);
  m_QuitEvent.Set();
  PostThreadMessage(m_Thread.GetId(), kWakeMessage, 0, 0);
  m_Thread.Resume();
  m_StoppedEvent.Wait(CEvent::kInfinite);
  m_Thread.Join();
}

void CAudioEngine::ReleaseStartResources() {
  // Nothing that is freed stays reachable: the count goes first.
  m_ChannelCount = 0;
  delete[] m_Strips;
  m_Strips = nullptr;
  delete[] m_Batches;
  m_Batches = nullptr;
  std::free(m_BlockMemory);
  m_BlockMemory = nullptr;
  m_CurrentBlock = nullptr;
  m_Ahead.Free();
}

bool CAudioEngine::Stop() {
  if (!m_Open) return true;
  CloseStream(kStopDrainMs);
  ReleaseStartResources();
  CAudioClock::Stop();
  m_Open = false;
  return true;
}

void CAudioEngine::CloseStream(uint32_t drainMs) {
  // Counted before the device drains: running dry then is no drop-out.
  const uint64_t dropOuts = m_Device->DropOutCount();
  EndThread();
  Settle(drainMs);
  m_Device->Reset();
  for (int j = 0; j < kBlockCount; ++j) m_Device->Unprepare(&m_Headers[j]);
  WaveOutClose(m_Device);
  m_Device = nullptr;
  m_ClosedDropOuts += dropOuts;
  delete[] m_Headers;
  m_Headers = nullptr;
}

int CAudioEngine::MixingThread(void* engine) {
  if (!engine) return -1;
  static_cast<CAudioEngine*>(engine)->RunMixingLoop();
  return 0;
}

void CAudioEngine::RunMixingLoop() {
  // Waiting for a message (rather than sleeping) keeps the loop idle between
  // blocks and lets a render on the virtual clock run at full speed.
  m_Quitting.store(false, std::memory_order_relaxed);
  while (!m_QuitEvent.Wait(0)) {
    Message message;
    if (!WaitThreadMessage(&message, kMessageWaitMs)) continue;
    do {
      WaveHeader* header = message.message == MSG_WAVE_OUT_DONE ? reinterpret_cast<WaveHeader*>(message.lParam) : nullptr;
      // The song's time is that of the block about to be mixed.
      if (header && !m_PlaysAtOnce) NoteHandBack(header);
      if (SequencerTick tick = m_Tick.load(std::memory_order_acquire))
        tick(m_TickContext.load(std::memory_order_acquire));
      if (message.message != MSG_WAVE_OUT_DONE) continue;
      if (!header) break;  // ends this batch
      Refill(header);
      // Renders leave the live clock where it was.
      if (!m_PlaysAtOnce) m_MixedFrames.store(MixedFrames() + m_FramesPerBlock, std::memory_order_relaxed);
      // A device that hands the next block back at once never leaves the
      // queue empty, so the request to end is checked between messages too.
    } while (!m_Quitting.load(std::memory_order_relaxed) && PeekThreadMessage(&message));
  }
  SetRenderAhead(false);
  m_StoppedEvent.Set();
}

void CAudioEngine::NoteHandBack(const WaveHeader* header) {
  m_StreamPlayed += header->bufferLength / m_BytesPerFrame;
  CAudioClock::SetBlockEnd(MixedFrames() + m_FramesPerBlock);
  // The block about to be mixed goes behind what the device still holds.
  const uint64_t held = m_StreamWritten > m_StreamPlayed ? m_StreamWritten - m_StreamPlayed : 0;
  CAudioClock::SetHeardLag(static_cast<uint32_t>(held + m_FramesPerBlock + m_Device->LatencyFrames()));
}

void CAudioEngine::Refill(WaveHeader* header) {
  if (m_Ahead.IsOn()) return m_Ahead.Take(header);
  m_CurrentBlock = reinterpret_cast<int16_t*>(header->data);
  g_AudioLock.Enter();
  Mix(m_CurrentBlock);
  g_AudioLock.Leave();
  Requeue(header);
}

void CAudioEngine::Requeue(WaveHeader* header) {
  char* data = header->data;
  m_Device->Unprepare(header);
  *header = WaveHeader{};
  header->bufferLength = m_BlockBytes;
  header->data = data;
  m_Device->Prepare(header);
  if (m_Device->Write(header)) m_StreamWritten += m_FramesPerBlock;
}

void CAudioEngine::Mix(int16_t* block) {
  int64_t frequency = 0, started = 0;
  bool timed = QueryPerformanceFrequency(&frequency) && frequency > 0 && QueryPerformanceCounter(&started);
  std::memset(block, 0, m_BlockBytes);
  const int solo = GetSolo();
  const int stem = GetStemChannel();
  if (!m_Batches) {
    for (int j = 0; j < m_ChannelCount; ++j)
      m_Strips[j].Render(stem < 0 || j == stem ? block : nullptr, m_FramesPerBlock, m_Stereo, MutedInBlock(j, solo));
  } else if (m_Workers && m_Workers->Threads() > 1) {
    DecideMutes(solo);
    RenderSideBySide(block, stem);
  } else {
    DecideMutes(solo);
    RenderOneByOne();
    AddStrips(block, stem);
  }
  if (IsMetronomeOn() && stem < 0) m_Metronome.Mix(block, m_FramesPerBlock, m_Stereo);
  UpdateMeters();
  int64_t now = 0;
  if (timed && QueryPerformanceCounter(&now))
    m_MixingTime.store(static_cast<double>(now - started) / static_cast<double>(frequency) * 1000.0,
                       std::memory_order_relaxed);
}

// Solo decides for this block only; the strips' own mute flags stay the user's.
bool CAudioEngine::MutedInBlock(int channel, int solo) const {
  return solo != 0 ? channel != solo - 1 : m_Strips[channel].GetMute();
}

void CAudioEngine::DecideMutes(int solo) {
  for (int j = 0; j < m_ChannelCount; ++j) m_Flags[j].muted = MutedInBlock(j, solo);
}

// Every strip's instrument makes its block up to the voice filters, the
// filters of the strips run together (see CFilterBatch), then each strip
// finishes with its effects, and the strips are added in channel order. The
// instruments and effects that share state (the random source, the gappers'
// gate) use it in the same order as strip after strip would: every draw
// happens in the first half, every gate in the second, in channel order.
void CAudioEngine::RenderStrips(const int* strips, int count, CFilterBatch& batch, bool timed) {
  int64_t cost[kMaxChannels] = {};
  int64_t before = 0, after = 0;
  batch.Reset(static_cast<int>(m_FramesPerBlock));
  if (timed) QueryPerformanceCounter(&before);
  for (int k = 0; k < count; ++k) {
    const int j = strips[k];
    m_Flags[j].produced = m_Strips[j].BeginWork(m_FramesPerBlock, m_Flags[j].muted, batch, j);
    if (timed && QueryPerformanceCounter(&after)) cost[k] = after - std::exchange(before, after);
  }
  batch.Run();
  if (timed) {
    // The filter pass is shared out by the lanes each strip added.
    int lanes = 0;
    for (int k = 0; k < count; ++k) lanes += batch.Lanes(strips[k]);
    QueryPerformanceCounter(&after);
    const int64_t pass = after - std::exchange(before, after);
    for (int k = 0; k < count && lanes > 0; ++k) cost[k] += pass * batch.Lanes(strips[k]) / lanes;
  }
  for (int k = 0; k < count; ++k) {
    const int j = strips[k];
    if (m_Flags[j].produced) m_Strips[j].FinishWork(m_FramesPerBlock);
    if (!timed) continue;
    QueryPerformanceCounter(&after);
    m_Groups.Measure(j, cost[k] + after - std::exchange(before, after));
    m_Flags[j].done.store(m_MixNumber, std::memory_order_release);
  }
}

void CAudioEngine::RenderOneByOne() {
  int all[kMaxChannels];
  for (int j = 0; j < m_ChannelCount; ++j) all[j] = j;
  RenderStrips(all, m_ChannelCount, m_Batches[0], false);
}

// In channel order; a stem takes only its own strip, the others were
// rendered all the same.
void CAudioEngine::AddStrips(int16_t* block, int stem) {
  for (int j = 0; j < m_ChannelCount; ++j)
    if (m_Flags[j].produced && (stem < 0 || j == stem)) m_Strips[j].MixWork(block, m_FramesPerBlock, m_Stereo);
}

// The same with the strips in groups on the pool's threads, one group a job
// item (see CStripGroups). Each strip's instrument and effects touch only
// that strip's objects, so the groups run in any order. This thread adds
// each strip once it and every strip before it are done, while the slower
// groups still run.
void CAudioEngine::RenderSideBySide(int16_t* block, int stem) {
  for (int j = 0; j < m_ChannelCount; ++j) m_Shares[j] = m_Strips[j].SharesState();
  const int threads = m_Workers->Threads();
  if (m_Groups.Stale(m_Shares, m_ChannelCount, threads)) m_Groups.Plan(m_Shares, m_ChannelCount, threads);
  m_Groups.Used();
  const uint32_t number = ++m_MixNumber;
  m_Workers->Begin(&RenderGroupJob, this, m_Groups.Groups());
  for (int j = 0; j < m_ChannelCount; ++j) {
    for (int step = 0; m_Flags[j].done.load(std::memory_order_acquire) != number; ++step) CMixWorkers::Backoff(step);
    if (m_Flags[j].produced && (stem < 0 || j == stem)) m_Strips[j].MixWork(block, m_FramesPerBlock, m_Stereo);
  }
  m_Workers->End();
}

void CAudioEngine::RenderGroupJob(void* context, int item) {
  auto* self = static_cast<CAudioEngine*>(context);
  const CStripGroups& groups = self->m_Groups;
  self->RenderStrips(groups.Strips(item), groups.Size(item), self->m_Batches[item], true);
}

void CAudioEngine::UpdateMeters() {
  uint64_t left = 0, right = 0;
  for (int j = 0; j < m_ChannelCount; ++j) {
    const CChannelStrip& strip = m_Strips[j];
    if (strip.GetMute()) continue;  // solo does not change which strips count
    uint64_t pan = static_cast<unsigned>(strip.GetPan());
    uint64_t peak = static_cast<unsigned>(strip.GetPeak());
    if (pan == CChannelStrip::kCentrePan) {
      left += peak >> 1;
      right += peak >> 1;
    } else {
      left += ((255 - pan) * peak) >> 8;
      right += (pan * peak) >> 8;
    }
  }
  auto follow = [](std::atomic<unsigned>& meter, uint64_t sum) {
    uint64_t current = meter.load(std::memory_order_relaxed);
    if (sum > current)
      meter.store(static_cast<unsigned>(sum), std::memory_order_relaxed);
    else if (current != 0)
      meter.store(static_cast<unsigned>((current * 63) >> 6), std::memory_order_relaxed);
  };
  follow(m_MeterLeft, left);
  follow(m_MeterRight, right);
}

CChannelStrip* CAudioEngine::GetStrip(int channel) {
  if (channel < 0 || channel >= m_ChannelCount || !m_Strips) return nullptr;
  return &m_Strips[channel];
}

CInstrument* CAudioEngine::GetInstrument(int channel) {
  CChannelStrip* strip = GetStrip(channel);
  return strip ? strip->GetInstrument() : nullptr;
}

void CAudioEngine::AttachInstrument(CInstrument* instrument, int channel) {
  CLockHolder lock;
  if (CChannelStrip* strip = GetStrip(channel)) strip->SetInstrument(instrument);
}

void CAudioEngine::DetachInstrument(int channel) {
  CLockHolder lock;
  if (CChannelStrip* strip = GetStrip(channel)) strip->ClearInstrument();
}

void CAudioEngine::InsertEffect(CEffect* effect, int channel, int slot) {
  CLockHolder lock;
  if (CChannelStrip* strip = GetStrip(channel)) strip->InsertEffect(effect, slot);
}

void CAudioEngine::RemoveEffect(int channel, int slot) {
  CLockHolder lock;
  if (CChannelStrip* strip = GetStrip(channel)) strip->RemoveEffect(slot);
}

void CAudioEngine::Lock() { g_AudioLock.Enter(); }

void CAudioEngine::Unlock() { g_AudioLock.Leave(); }

void CAudioEngine::SetMasterVolume(int volume) {
  if (!m_Open) return;
  if (volume > CChannelStrip::kUnity) volume = CChannelStrip::kUnity;
  if (volume < 0) volume = 0;  // a negative master would make every gain huge
  m_MasterVolume.store(volume, std::memory_order_relaxed);
  StoreParamValue(&m_Page[1], static_cast<float>(volume));
  for (int j = 0; j < m_ChannelCount; ++j) m_Strips[j].SetVolume(m_Strips[j].GetVolume());
}

void CAudioEngine::ResetMixer() {
  SetSolo(0);
  if (m_Strips)
    for (int j = 0; j < m_ChannelCount; ++j) m_Strips[j].ResetSettings();
  SetMasterVolume(kDefaultMasterVolume);
}

int CAudioEngine::GetLevel(int index) {
  if (index >= kMaxChannels) {
    unsigned left = GetMeterLeft(), right = GetMeterRight();
    return static_cast<int>(left > right ? left : right);
  }
  CChannelStrip* strip = GetStrip(index);
  return strip ? strip->GetPeak() : 0;
}

void CAudioEngine::SetBypassEffects(bool bypass) {
  m_Bypass.store(bypass, std::memory_order_relaxed);
  for (int j = 0; j < m_ChannelCount; ++j) m_Strips[j].SetBypass(bypass);
}

void CAudioEngine::SetMute(int channel, bool mute) {
  if (CChannelStrip* strip = GetStrip(channel)) strip->SetMute(mute);
}

bool CAudioEngine::GetMute(int channel) {
  CChannelStrip* strip = GetStrip(channel);
  return strip && strip->GetMute();
}

unsigned CAudioEngine::BeatFrameInBlock(int leadMs) const {
  if (leadMs < 0 || m_PlaysAtOnce || m_FramesPerBlock == 0) return 0;
  // The clock's time of the block is its last millisecond (CAudioClock::NowMs).
  const uint64_t rate = static_cast<uint64_t>(m_SampleRate);
  const uint64_t end = MixedFrames() + m_FramesPerBlock;
  const uint64_t nowMs = (end * 1000 - 1) / rate;
  if (static_cast<uint64_t>(leadMs) > nowMs) return 0;
  const uint64_t beatFrame = ((nowMs - static_cast<uint64_t>(leadMs)) * rate + 999) / 1000;
  const uint64_t start = end - m_FramesPerBlock;
  if (beatFrame <= start) return 0;
  return static_cast<unsigned>(std::min<uint64_t>(beatFrame - start, m_FramesPerBlock - 1));
}

void CAudioEngine::MetronomeClick(bool accent, int leadMs) {
  if (!IsMetronomeOn()) return;
  if (m_Ahead.IsOn()) {
    BlockCommand click;
    click.kind = BlockCommand::kClick;
    click.channel = BlockCommand::kNoChannel;
    click.note = accent ? 1 : 0;
    return Defer(click);
  }
  CLockHolder lock;  // the click state is also read by the mix
  m_Metronome.Trigger(accent, BeatFrameInBlock(leadMs));
}

void CAudioEngine::NotifyEffects(int value) {
  if (m_Ahead.IsOn()) {
    BlockCommand notify;
    notify.kind = BlockCommand::kNotifyEffects;
    notify.param = value;
    for (int j = 0; j < m_ChannelCount; ++j) {
      notify.channel = static_cast<uint8_t>(j);
      Defer(notify);
    }
    return;
  }
  CLockHolder lock;  // the slots change under the lock
  CWidget notification(kNotifyId, static_cast<uint16_t>(value), 0.0f);
  for (int j = 0; j < m_ChannelCount; ++j)
    for (int slot = 0; slot < CChannelStrip::kSlots; ++slot)
      if (CEffect* effect = m_Strips[j].GetEffect(slot)) effect->HandleEvent(&notification);
}

void CAudioEngine::SetSequencerTick(SequencerTick tick, void* context) {
  m_TickContext.store(context, std::memory_order_release);
  m_Tick.store(tick, std::memory_order_release);
}

bool CAudioEngine::HandleEvent(CWidget* widget) {
  if (!widget || widget->m_Id != 1) return false;
  SetMasterVolume(ParamValueToInt(widget->m_Value));
  return true;
}

bool CAudioEngine::GetPage(ParamDesc** first, int* count) {
  if (first) *first = m_Page;
  if (count) *count = 2;
  return true;
}

bool CAudioEngine::SaveMixer(FILE* file) {
  if (!file || !WriteU8(file, kMixerTag)) return false;
  long lengthAt = ftell(file);
  if (lengthAt < 0 || !WriteU32(file, 0) || !WriteI32(file, GetMasterVolume())) return false;
  CChannelStrip standIn;  // channels the engine does not have keep their defaults in the file
  for (int j = 0; j < kMaxChannels; ++j) {
    CChannelStrip* strip = GetStrip(j);
    if (!(strip ? strip : &standIn)->SaveStrip(file)) return false;
  }
  long end = ftell(file);
  if (end < 0 || fseek(file, lengthAt, SEEK_SET) != 0) return false;
  bool ok = WriteU32(file, static_cast<uint32_t>(end - lengthAt));
  return fseek(file, end, SEEK_SET) == 0 && ok;
}

bool CAudioEngine::LoadMixer(FILE* file) {
  uint32_t length = 0;
  int32_t master = 0;
  if (!ReadU32(file, &length) || !ReadI32(file, &master)) return false;
  SetMasterVolume(master);
  CChannelStrip standIn;  // reads the chunks of channels the engine does not have
  for (int j = 0; j < kMaxChannels; ++j) {
    CChannelStrip* strip = GetStrip(j);
    if (!(strip ? strip : &standIn)->LoadStrip(file)) return false;
  }
  return true;
}

void CAudioEngine::SetRenderAhead(bool on) {
  if (on == m_Ahead.IsOn()) return;
  if (!on) return m_Ahead.Stop();
  if (m_PlaysAtOnce && m_Workers && m_Workers->Threads() >= kAheadThreads && m_Batches) m_Ahead.Start();
}

void CAudioEngine::Defer(const BlockCommand& command) { m_Ahead.Defer(command); }
