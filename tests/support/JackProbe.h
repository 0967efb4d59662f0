#pragma once
// A JACK client of the test's own beside the studio: it plays MIDI into the
// studio's input at frames it is told, records the studio's output ports
// frame by frame, and (to play along as a musician would) can answer every
// sound it hears with a note a fixed time later. Frames are the server's
// frame clock, so sending and hearing are measured on one time line.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/LockFreeQueue.h"
#include "support/StudioHarness.h"

// Onsets in one channel: the first sample above `threshold` after at least
// `quietFrames` of samples at or below it.
inline std::vector<size_t> FindOnsets(const std::vector<float>& x, float threshold, size_t quietFrames) {
  std::vector<size_t> onsets;
  size_t quiet = quietFrames;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > threshold) {
      if (quiet >= quietFrames) onsets.push_back(i);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

class CJackProbe {
public:
  static constexpr const char* kStudioMidiInput = "Quavrion MIDI:Quavrion";
  static constexpr const char* kStudioOutputs[2] = {"Quavrion:out_1", "Quavrion:out_2"};

  struct Event {
    uint32_t frame = 0;  // the server's frame clock
    std::array<uint8_t, 3> bytes{};
  };

  ~CJackProbe() { Close(); }

  // Opens the client with room to record `seconds` of both channels.
  bool Open(double seconds, std::string* why) {
    // Servers started side by side by other tests may keep this one busy a moment.
    jack_status_t status = jack_status_t(0);
    for (int attempt = 0; attempt < 20 && !m_Client; ++attempt) {
      m_Client = jack_client_open("QuavrionProbe", JackNoStartServer, &status);
      if (!m_Client) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (!m_Client) {
      *why = "the probe could not open a JACK client (status " + std::to_string(status) + ")";
      return false;
    }
    m_Rate = jack_get_sample_rate(m_Client);
    m_Midi = jack_port_register(m_Client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    m_Inputs[0] = jack_port_register(m_Client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_Inputs[1] = jack_port_register(m_Client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_Recording.assign(static_cast<size_t>(seconds * m_Rate) * 2, 0.0f);
    jack_set_process_callback(m_Client, &CJackProbe::OnProcess, this);
    if (!m_Midi || !m_Inputs[0] || !m_Inputs[1] || jack_activate(m_Client) != 0) {
      *why = "the probe's ports or activation failed";
      return false;
    }
    return true;
  }

  void Close() {
    if (!m_Client) return;
    jack_deactivate(m_Client);
    jack_client_close(m_Client);
    m_Client = nullptr;
  }

  // The studio's outputs into ours (out_1 to both when `mono`) and our MIDI
  // into its input, once its ports are there.
  bool ConnectStudio(bool mono, std::string* why) {
    const bool found = CStudioHarness::WaitUntil(
        [&] {
          return jack_port_by_name(m_Client, kStudioOutputs[0]) && jack_port_by_name(m_Client, kStudioMidiInput);
        },
        5000);
    if (!found) {
      *why = "the studio's JACK ports did not appear";
      return false;
    }
    bool ok = jack_connect(m_Client, jack_port_name(m_Midi), kStudioMidiInput) == 0;
    for (int c = 0; c < 2; ++c)
      ok = jack_connect(m_Client, kStudioOutputs[mono ? 0 : c], jack_port_name(m_Inputs[c])) == 0 && ok;
    if (!ok) *why = "the probe could not connect to the studio";
    return ok;
  }

  jack_client_t* Client() const { return m_Client; }
  uint32_t Rate() const { return m_Rate; }
  uint32_t Period() const { return jack_get_buffer_size(m_Client); }
  uint32_t Now() const { return jack_frame_time(m_Client); }
  // The studio's playback latency as JACK reports it (frames to the speakers).
  uint32_t StudioPlaybackLatency() const {
    jack_latency_range_t range{0, 0};
    if (jack_port_t* port = jack_port_by_name(m_Client, kStudioOutputs[0]))
      jack_port_get_latency_range(port, JackPlaybackLatency, &range);
    return range.max;
  }
  std::vector<std::string> ConnectionsOf(const char* port) const {
    std::vector<std::string> names;
    if (jack_port_t* p = jack_port_by_name(m_Client, port)) {
      if (const char** list = jack_port_get_all_connections(m_Client, p)) {
        for (const char** n = list; *n; ++n) names.push_back(*n);
        jack_free(list);
      }
    }
    return names;
  }

  // A three-byte message at `frame`; one already past goes at the next cycle's start.
  bool Send(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
    return m_Incoming.Push(Event{frame, {status, data1, data2}});
  }

  // Records from the next cycle on; RecordStart() is then its first frame.
  void Record() { m_RecordArmed.store(true); }
  bool Recording() const { return m_RecordStarted.load(); }
  uint32_t RecordStart() const { return m_RecordStartFrame.load(); }
  size_t RecordedFrames() const { return m_RecordedFrames.load(std::memory_order_acquire); }
  bool WaitRecorded(size_t frames, int timeoutMs) {
    return CStudioHarness::WaitUntil([&] { return RecordedFrames() >= frames; }, timeoutMs);
  }
  // One channel of what was recorded so far.
  std::vector<float> Channel(int channel) const {
    const size_t frames = RecordedFrames();
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = m_Recording[i * 2 + channel];
    return out;
  }

  // From now on every onset heard on in_1 (above `threshold` after 50 ms of
  // quiet) is answered by `note` `delay` frames later, held `length` frames.
  void AnswerOnsets(uint32_t delay, uint8_t note, uint32_t length, float threshold) {
    m_AnswerDelay = delay;
    m_AnswerNote = note;
    m_AnswerLength = length;
    m_AnswerThreshold = threshold;
    m_Answering.store(true);
  }
  void StopAnswering() { m_Answering.store(false); }
  // Frames of the onsets answered so far (the process thread's list; read once answering stopped).
  std::vector<uint32_t> AnsweredOnsets() const {
    return std::vector<uint32_t>(m_Answered.begin(), m_Answered.begin() + m_AnsweredCount.load());
  }

private:
  static constexpr size_t kPending = 512;
  static constexpr size_t kMaxAnswers = 4096;

  static int OnProcess(jack_nframes_t frames, void* self) {
    static_cast<CJackProbe*>(self)->Process(frames);
    return 0;
  }

  void Process(jack_nframes_t frames) {
    const uint32_t start = jack_last_frame_time(m_Client);
    const float* in[2] = {static_cast<const float*>(jack_port_get_buffer(m_Inputs[0], frames)),
                          static_cast<const float*>(jack_port_get_buffer(m_Inputs[1], frames))};
    if (m_Answering.load()) Answer(in[0], start, frames);
    SendDue(start, frames);
    RecordCycle(in, start, frames);
  }

  void Answer(const float* in, uint32_t start, uint32_t frames) {
    const uint32_t quietFrames = m_Rate / 20;
    for (uint32_t i = 0; i < frames; ++i) {
      if (std::fabs(in[i]) > m_AnswerThreshold) {
        if (m_Quiet >= quietFrames) {
          const uint32_t onset = start + i;
          Queue(Event{onset + m_AnswerDelay, {0x90, m_AnswerNote, 100}});
          Queue(Event{onset + m_AnswerDelay + m_AnswerLength, {0x80, m_AnswerNote, 0}});
          const size_t n = m_AnsweredCount.load(std::memory_order_relaxed);
          if (n < kMaxAnswers) {
            m_Answered[n] = onset;
            m_AnsweredCount.store(n + 1);
          }
        }
        m_Quiet = 0;
      } else {
        ++m_Quiet;
      }
    }
  }

  void Queue(const Event& event) {
    if (m_PendingCount < kPending) m_Pending[m_PendingCount++] = event;
  }

  void SendDue(uint32_t start, uint32_t frames) {
    void* buffer = jack_port_get_buffer(m_Midi, frames);
    jack_midi_clear_buffer(buffer);
    Event event;
    while (m_Incoming.Pop(&event)) Queue(event);
    // Due this cycle, in time order (JACK wants them so).
    std::array<Event, kPending> due;
    size_t dueCount = 0, kept = 0;
    for (size_t i = 0; i < m_PendingCount; ++i) {
      const int32_t offset = static_cast<int32_t>(m_Pending[i].frame - start);
      if (offset < static_cast<int32_t>(frames))
        due[dueCount++] = m_Pending[i];
      else
        m_Pending[kept++] = m_Pending[i];
    }
    m_PendingCount = kept;
    std::sort(due.begin(), due.begin() + dueCount, [start](const Event& a, const Event& b) {
      return static_cast<int32_t>(a.frame - start) < static_cast<int32_t>(b.frame - start);
    });
    for (size_t i = 0; i < dueCount; ++i) {
      const int32_t offset = std::max<int32_t>(0, static_cast<int32_t>(due[i].frame - start));
      jack_midi_event_write(buffer, static_cast<jack_nframes_t>(offset), due[i].bytes.data(), 3);
    }
  }

  void RecordCycle(const float* const* in, uint32_t start, uint32_t frames) {
    if (!m_RecordStarted.load(std::memory_order_relaxed)) {
      if (!m_RecordArmed.load(std::memory_order_relaxed)) return;
      m_RecordStartFrame.store(start);
      m_RecordStarted.store(true);
    }
    const size_t done = m_RecordedFrames.load(std::memory_order_relaxed);
    const size_t take = std::min<size_t>(frames, m_Recording.size() / 2 - done);
    for (size_t i = 0; i < take; ++i) {
      m_Recording[(done + i) * 2] = in[0][i];
      m_Recording[(done + i) * 2 + 1] = in[1][i];
    }
    m_RecordedFrames.store(done + take, std::memory_order_release);
  }

  jack_client_t* m_Client = nullptr;
  jack_port_t* m_Midi = nullptr;
  jack_port_t* m_Inputs[2] = {nullptr, nullptr};
  uint32_t m_Rate = 0;
  CLockFreeQueue<Event, 1024> m_Incoming;
  // The process thread's.
  std::array<Event, kPending> m_Pending{};
  size_t m_PendingCount = 0;
  uint32_t m_Quiet = 0;
  std::vector<float> m_Recording;
  std::atomic<bool> m_RecordArmed{false};
  std::atomic<bool> m_RecordStarted{false};
  std::atomic<uint32_t> m_RecordStartFrame{0};
  std::atomic<size_t> m_RecordedFrames{0};
  // Answering: set before m_Answering is, read by the process thread after.
  std::atomic<bool> m_Answering{false};
  uint32_t m_AnswerDelay = 0, m_AnswerLength = 0;
  uint8_t m_AnswerNote = 60;
  float m_AnswerThreshold = 0.01f;
  std::array<uint32_t, kMaxAnswers> m_Answered{};
  std::atomic<size_t> m_AnsweredCount{0};
};
