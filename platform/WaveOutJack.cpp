/*
 * Feeds written blocks to JACK's process callback and returns them to their writer. Write pushes a
 * header into m_Queued; the process thread takes it, converts or resamples its samples into m_Mix,
 * spreads that over the ports and pushes the header into m_Finished; the hand-back thread, woken
 * by m_Wake, marks it done and posts the message. The process thread takes no mutex: m_Mutex
 * covers the header flags and the in-flight count on the other side. Reset asks the process thread
 * to give up its blocks through a pair of counters.
 */
#include "platform/WaveOutJack.h"

#ifdef QUAVRION_HAVE_JACK

#include <jack/jack.h>
#include <pthread.h>
#include <sched.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/JackServer.h"

namespace {
const char* const kClientName = "Quavrion";
const char* const kPortNames[2] = {"out_1", "out_2"};
constexpr float kSampleScale = 1.0f / 32768.0f;
// Steps of one period's fill: each takes a block or makes output, so a
// period of kChunkFrames from blocks of a few frames stays far below it.
constexpr int kMaxSteps = 512;
// How long Reset waits for the process thread and the hand-back thread.
constexpr auto kResetWait = std::chrono::seconds(1);
// The resampler's warm-up: enough periods of silence that its buffers have
// their working sizes before the process thread ever calls it.
constexpr int kWarmUpPeriods = 16;
const int16_t kSilence[2048] = {};

// The device volume word's half as a gain: 0xFFFF is exactly 1.
float VolumeGain(uint32_t half) { return static_cast<float>(half + (half >> 15)) / 65536.0f; }
}  // namespace

CWaveOutJack::CWaveOutJack(const WaveFormat& format, ThreadId notifyThread)
    : m_Format(format), m_NotifyThread(notifyThread), m_Channels(format.channels) {
  sem_init(&m_Wake, 0, 0);
}

CWaveOutJack* CWaveOutJack::Open(const WaveFormat& format, ThreadId notifyThread) {
  QuietJackMessages();
  jack_status_t status;
  // JackNoStartServer keeps the library from launching a server of its own when none is running.
  jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (!client) {
    std::fprintf(stderr, "Quavrion: no JACK server answers\n");
    return nullptr;
  }
  // From here on a failure only needs to delete the object: the destructor copes with a missing
  // resampler and a thread that was not started.
  CWaveOutJack* self = new CWaveOutJack(format, notifyThread);
  self->m_Client = client;
  self->m_ServerRate = jack_get_sample_rate(client);
  // Read here because the buffer-size callback is not registered yet and MakeResampler needs the
  // period.
  self->m_Period.store(jack_get_buffer_size(client));
  for (uint32_t c = 0; c < self->m_Channels; ++c) {
    self->m_Ports[c] = jack_port_register(client, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!self->m_Ports[c]) {
      std::fprintf(stderr, "Quavrion: the JACK server refused the port %s\n", kPortNames[c]);
      delete self;
      return nullptr;
    }
  }
  // The warm-up writes to m_Mix and runs the resampler, which is possible only before activation,
  // while no process callback can use them.
  if (self->m_ServerRate != format.samplesPerSec && !self->MakeResampler()) {
    delete self;
    return nullptr;
  }
  // JACK wants the callbacks set while the client is inactive, so all four come before
  // jack_activate.
  jack_set_process_callback(client, &CWaveOutJack::OnProcess, self);
  jack_set_xrun_callback(client, &CWaveOutJack::OnXrun, self);
  jack_set_buffer_size_callback(client, &CWaveOutJack::OnBufferSize, self);
  jack_on_shutdown(client, &CWaveOutJack::OnShutdown, self);
  self->m_HandBack = std::thread(&CWaveOutJack::HandBackLoop, self);
  // The mixing thread waits for its hand-backs: they share its priority
  // where the system grants it (best effort).
  sched_param priority{};
  priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
  pthread_setschedparam(self->m_HandBack.native_handle(), SCHED_FIFO, &priority);
  // The process callback may run from this call on; ports, resampler and hand-back thread must all
  // exist by now.
  if (jack_activate(client) != 0) {
    std::fprintf(stderr, "Quavrion: the JACK server did not start the client\n");
    delete self;
    return nullptr;
  }
  // JACK connects only the ports of an active client, so this cannot move above the activation.
  if (WaveOutAutoConnect()) self->Connect();
  return self;
}

bool CWaveOutJack::MakeResampler() {
  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
  // Minimum phase keeps the filter's delay small, which playing live needs.
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_MINIMUM_PHASE);
  // One thread: the process thread must not hand work to others and wait.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  m_Resampler = soxr_create(m_Format.samplesPerSec, m_ServerRate, m_Channels, &error, &io, &quality, &runtime);
  if (!m_Resampler || error) {
    std::fprintf(stderr, "Quavrion: cannot resample %u Hz to the JACK server's %u Hz: %s\n", m_Format.samplesPerSec,
                 m_ServerRate, error ? error : "no resampler");
    return false;
  }
  // m_Mix holds kChunkFrames frames, so a longer period is warmed up in chunks of that size, as
  // Play will ask for them.
  const uint32_t period = std::min(m_Period.load(), kChunkFrames);
  for (int i = 0; i < kWarmUpPeriods; ++i) Resample(m_Mix, period, /*fromBlocks=*/false);
  // Taken once, after the warm-up; LatencyFrames uses it as a constant from then on.
  m_ResamplerDelay = soxr_delay(m_Resampler);
  std::fprintf(stderr, "Quavrion: the JACK server runs at %u Hz; the studio's %u Hz is resampled to it\n",
               m_ServerRate, m_Format.samplesPerSec);
  return true;
}

void CWaveOutJack::Connect() {
  // The list ends with a null entry, is itself null when nothing matches, and belongs to the
  // caller until jack_free.
  const char** targets = jack_get_ports(m_Client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (!targets) return;
  // Mono goes to both sides.
  for (int i = 0; i < 2 && targets[i]; ++i) {
    jack_port_t* source = m_Ports[m_Channels == 2 ? i : 0];
    jack_connect(m_Client, jack_port_name(source), targets[i]);
  }
  jack_free(targets);
}

CWaveOutJack::~CWaveOutJack() {
  if (m_Client) {
    // The client goes first, so that no callback can touch the queues, the resampler or the
    // semaphore while they are torn down.
    jack_deactivate(m_Client);
    jack_client_close(m_Client);
  }
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Closing = true;
  }
  // The thread sleeps in sem_wait and would not notice m_Closing without this post. It then
  // returns before handing anything back, so blocks still held get no message.
  sem_post(&m_Wake);
  if (m_HandBack.joinable()) m_HandBack.join();
  if (m_Resampler) soxr_delete(m_Resampler);
  sem_destroy(&m_Wake);
}

// Takes effect with the next period; one already being filled plays on. The current block and its
// position are kept for Restart.
void CWaveOutJack::Pause() { m_Paused.store(true, std::memory_order_relaxed); }

void CWaveOutJack::Restart() { m_Paused.store(false, std::memory_order_relaxed); }

bool CWaveOutJack::Prepare(WaveHeader* header) {
  if (!header || !header->data) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (header->flags & WHDR_INQUEUE) return false;
  header->flags |= WHDR_PREPARED;
  return true;
}

bool CWaveOutJack::Unprepare(WaveHeader* header) {
  if (!header) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (header->flags & WHDR_INQUEUE) return false;  // still playing
  header->flags &= ~WHDR_PREPARED;
  return true;
}

bool CWaveOutJack::Write(WaveHeader* header) {
  if (!header) return false;
  std::lock_guard<std::mutex> guard(m_Mutex);
  if (!(header->flags & WHDR_PREPARED) || (header->flags & WHDR_INQUEUE)) return false;
  header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->next = nullptr;
  // The process thread may take the block at once, but its hand-back needs m_Mutex, so the flags
  // and the count below are settled before it can be marked done.
  if (!m_Queued.Push(header)) {
    // The queue is full: the block stays prepared and can be written again later.
    header->flags &= ~WHDR_INQUEUE;
    return false;
  }
  ++m_InFlight;
  return true;
}

void CWaveOutJack::Reset() {
  {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // The count covers queued, current and finished blocks alike, so 0 means there is nothing to
    // wait for.
    if (m_InFlight == 0) return;
  }
  bool served = false;
  if (!m_ServerGone.load()) {
    // With both counters at 0 the ticket is 1; the process thread sees 1 against 0, gives up its
    // blocks and stores 1 as served, which ends the loop below.
    const uint32_t ticket = m_ResetAsked.fetch_add(1) + 1;
    const auto until = std::chrono::steady_clock::now() + kResetWait;
    while (!(served = m_ResetServed.load() == ticket) && !m_ServerGone.load() &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!served) TakeEverything();
  // The caller helps to empty the queue instead of relying on the hand-back thread alone. The wait
  // below is for blocks that thread has already taken but not yet counted off.
  HandBackFinished();
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_HandedBack.wait_for(lock, kResetWait, [this] { return m_InFlight == 0; });
}

void CWaveOutJack::TakeEverything() {
  // The queue may be emptied from any thread; the current block is the
  // process thread's, and only a server that is gone no longer runs it.
  WaveHeader* header;
  while (m_Queued.Pop(&header)) m_Finished.Push(header);
  if (m_ServerGone.load() && m_Current) {
    m_Finished.Push(m_Current);
    m_Current = nullptr;
    m_CurrentFrame = 0;
  }
}

uint32_t CWaveOutJack::ToStreamFrames(double serverFrames) const {
  // Rounds up: 1024 frames at 48000 Hz are 940.8 frames of a 44100 Hz stream, reported as 941.
  return static_cast<uint32_t>(std::ceil(serverFrames * m_Format.samplesPerSec / m_ServerRate));
}

uint32_t CWaveOutJack::LatencyFrames() const {
  return ToStreamFrames(m_PortLatency.load(std::memory_order_relaxed) + m_ResamplerDelay);
}

uint32_t CWaveOutJack::PeriodFrames() const { return ToStreamFrames(m_Period.load(std::memory_order_relaxed)); }

uint64_t CWaveOutJack::DropOutCount() const { return m_DropOuts.load(std::memory_order_relaxed); }

// ---- the server's threads

int CWaveOutJack::OnXrun(void* self) {
  static_cast<CWaveOutJack*>(self)->m_DropOuts.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

int CWaveOutJack::OnBufferSize(uint32_t frames, void* self) {
  static_cast<CWaveOutJack*>(self)->m_Period.store(frames, std::memory_order_relaxed);
  return 0;
}

void CWaveOutJack::OnShutdown(void* self) { static_cast<CWaveOutJack*>(self)->m_ServerGone.store(true); }

int CWaveOutJack::OnProcess(uint32_t frames, void* arg) {
  CWaveOutJack* self = static_cast<CWaveOutJack*>(arg);
  float* ports[2] = {nullptr, nullptr};
  for (uint32_t c = 0; c < self->m_Channels; ++c)
    ports[c] = static_cast<float*>(jack_port_get_buffer(self->m_Ports[c], frames));
  jack_latency_range_t range;
  // The first port speaks for both channels; the larger end of its range is kept.
  jack_port_get_latency_range(self->m_Ports[0], JackPlaybackLatency, &range);
  self->m_PortLatency.store(range.max, std::memory_order_relaxed);
  // Served before Play, so that blocks written before the Reset are not heard in this period.
  if (self->m_ResetAsked.load() != self->m_ResetServed.load()) self->ServeReset();
  self->Play(ports, frames);
  return 0;
}

void CWaveOutJack::Play(float* const* ports, uint32_t frames) {
  const bool paused = m_Paused.load(std::memory_order_relaxed);
  bool starved = false;
  const size_t before = m_FinishedCount;
  for (uint32_t offset = 0; offset < frames;) {
    // A period of 2500 frames is made in chunks of 1024, 1024 and 452.
    const uint32_t chunk = std::min(kChunkFrames, frames - offset);
    const uint32_t made = paused ? 0 : (m_Resampler ? Resample(m_Mix, chunk, true) : Copy(m_Mix, chunk));
    // Whatever the blocks could not fill becomes silence; when paused that is the whole chunk.
    std::fill(m_Mix + made * m_Channels, m_Mix + chunk * m_Channels, 0.0f);
    starved = starved || made < chunk;
    ToPorts(ports, offset, chunk);
    offset += chunk;
  }
  // One under-run however many periods it lasts; the start, before the
  // stream ever filled a period, is none.
  if (!paused) {
    if (starved && m_Primed && !m_Starved) m_DropOuts.fetch_add(1, std::memory_order_relaxed);
    m_Starved = starved;
    m_Primed = m_Primed || !starved;
  }
  // One post is enough for several blocks, since HandBackFinished empties the queue each time it
  // wakes.
  if (m_FinishedCount != before) sem_post(&m_Wake);
}

void CWaveOutJack::ToPorts(float* const* ports, uint32_t offset, uint32_t frames) {
  const uint32_t volume = WaveOutGetVolume();
  // A volume word of 0x8000FFFF gives the left side 65536 / 65536 = 1 and the right 32769 / 65536,
  // about half.
  const float gains[2] = {VolumeGain(volume & 0xFFFFu), VolumeGain(m_Channels == 2 ? volume >> 16 : volume & 0xFFFFu)};
  for (uint32_t c = 0; c < m_Channels; ++c) {
    float* out = ports[c] + offset;
    const float gain = gains[c];
    // JACK has a separate buffer for each port, so the interleaved mix is taken apart here.
    for (uint32_t i = 0; i < frames; ++i) out[i] = m_Mix[i * m_Channels + c] * gain;
  }
}

WaveHeader* CWaveOutJack::CurrentBlock() {
  if (!m_Current && m_Queued.Pop(&m_Current)) m_CurrentFrame = 0;
  return m_Current;
}

// Needs a current block. 4096 bytes of 16-bit stereo are 1024 frames; with 300 played, 724 are
// left. Bytes short of a whole frame at the end are not played.
uint32_t CWaveOutJack::FramesLeft() const { return m_Current->bufferLength / m_Format.blockAlign - m_CurrentFrame; }

const int16_t* CWaveOutJack::CurrentSamples() const {
  return reinterpret_cast<const int16_t*>(m_Current->data) + static_cast<size_t>(m_CurrentFrame) * m_Channels;
}

void CWaveOutJack::FinishCurrent() {
  m_Finished.Push(m_Current);  // never full: it holds no more than were written
  // Lets Play see that something was finished. TakeEverything does not count, as its caller hands
  // the blocks back itself.
  ++m_FinishedCount;
  m_Current = nullptr;
  m_CurrentFrame = 0;
}

uint32_t CWaveOutJack::Copy(float* out, uint32_t frames) {
  uint32_t done = 0;
  // For 1024 frames from blocks of 400, the steps take 400, 400 and 224, and 176 stay for the next
  // call. A block without a single frame takes 0, is finished at once and uses up one step.
  for (int step = 0; done < frames && step < kMaxSteps && CurrentBlock(); ++step) {
    const uint32_t take = std::min(FramesLeft(), frames - done);
    const int16_t* in = CurrentSamples();
    float* to = out + static_cast<size_t>(done) * m_Channels;
    for (uint32_t i = 0; i < take * m_Channels; ++i) to[i] = static_cast<float>(in[i]) * kSampleScale;
    m_CurrentFrame += take;
    done += take;
    if (FramesLeft() == 0) FinishCurrent();
  }
  return done;
}

// Output in the server's frames, from the blocks or (to warm the resampler
// up) from silence. Input goes in only as far as the output still needs, so
// the resampler never holds more than its filter does.
uint32_t CWaveOutJack::Resample(float* out, uint32_t frames, bool fromBlocks) {
  const double inPerOut = static_cast<double>(m_Format.samplesPerSec) / m_ServerRate;
  uint32_t done = 0;
  for (int step = 0; done < frames && step < kMaxSteps; ++step) {
    size_t used = 0, made = 0;
    float* to = out + static_cast<size_t>(done) * m_Channels;
    // The pointer is real although the length is 0: a null input would tell soxr that the stream
    // has ended.
    soxr_process(m_Resampler, kSilence, 0, &used, to, frames - done, &made);  // what it holds already
    done += static_cast<uint32_t>(made);
    if (done >= frames) break;
    const int16_t* in = kSilence;
    // The array counts samples, not frames: 2048 frames in mono, 1024 in stereo.
    size_t available = sizeof(kSilence) / sizeof(kSilence[0]) / m_Channels;
    if (fromBlocks) {
      if (!CurrentBlock()) break;
      in = CurrentSamples();
      available = FramesLeft();
    }
    // For 512 frames at 48000 Hz from a 44100 Hz stream, 470.4 are needed: rounded up and one more
    // makes 472.
    const size_t wanted = static_cast<size_t>(std::ceil((frames - done) * inPerOut)) + 1;
    to = out + static_cast<size_t>(done) * m_Channels;
    soxr_process(m_Resampler, in, std::min(available, wanted), &used, to, frames - done, &made);
    done += static_cast<uint32_t>(made);
    if (fromBlocks) {
      // soxr may take less than it was offered; only what it used counts as played, and the rest
      // is offered again in the next step.
      m_CurrentFrame += static_cast<uint32_t>(used);
      if (FramesLeft() == 0) FinishCurrent();
    }
    // Nothing went in and nothing came out, so another step would do no better; the caller gets a
    // short count.
    if (used == 0 && made == 0) break;
  }
  return done;
}

void CWaveOutJack::ServeReset() {
  WaveHeader* header;
  // Runs on the process thread, the owner of m_Current, so the block being played can be given up
  // without a lock.
  if (m_Current) FinishCurrent();
  while (m_Queued.Pop(&header)) {
    m_Finished.Push(header);
    ++m_FinishedCount;
  }
  // The stream counts as new again: short periods before the next full one are no drop-outs.
  m_Primed = false;
  m_Starved = false;
  // Stored only after every block is in m_Finished, because Reset starts emptying that queue as
  // soon as it sees its ticket.
  m_ResetServed.store(m_ResetAsked.load());
  // Play starts its own tally after this call and would not post for these blocks.
  sem_post(&m_Wake);
}

// ---- the hand-back thread

void CWaveOutJack::HandBackLoop() {
  for (;;) {
    // A signal can interrupt the wait with an error; it is then simply taken up again.
    while (sem_wait(&m_Wake) != 0) {
    }
    {
      std::lock_guard<std::mutex> guard(m_Mutex);
      if (m_Closing) return;
    }
    HandBackFinished();
  }
}

void CWaveOutJack::HandBackFinished() {
  WaveHeader* header;
  while (m_Finished.Pop(&header)) {
    {
      std::lock_guard<std::mutex> guard(m_Mutex);
      // The flags change before the message goes out, so the receiver can unprepare or rewrite the
      // block at once.
      header->flags = (header->flags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    PostThreadMessage(m_NotifyThread, MSG_WAVE_OUT_DONE, 0, reinterpret_cast<intptr_t>(header));
    std::lock_guard<std::mutex> guard(m_Mutex);
    // Counted off after the post: once Reset sees 0, every done message has been posted.
    --m_InFlight;
    m_HandedBack.notify_all();
  }
}

#endif  // QUAVRION_HAVE_JACK
