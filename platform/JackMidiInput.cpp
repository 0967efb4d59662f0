/*
 * Receives MIDI through one JACK input port and keeps hardware sources connected to it. Open
 * registers the port, starts JACK's callback and then a watcher thread. Process passes events to
 * the receiver on JACK's thread, while Watch calls Scan at intervals to connect new sources. Close
 * stops the watcher before it closes the client that both use. Without QUAVRION_HAVE_RTMIDI the
 * factory returns null.
 */
#include "platform/JackMidiInput.h"

#ifndef QUAVRION_HAVE_RTMIDI

std::unique_ptr<CMidiInput> CreateJackMidiInput() { return nullptr; }

#else

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/JackServer.h"
#include "platform/RtMidiInput.h"

namespace {
constexpr const char* kClientName = "Quavrion MIDI";
constexpr auto kScanInterval = std::chrono::seconds(1);  // how soon a plugged-in keyboard plays

class CJackMidiInput : public CMidiInput {
public:
  ~CJackMidiInput() override { Close(); }

  bool Open(const char* portName, MidiReceiver receiver, void* context) override {
    // A second Open starts afresh; assigning to m_Watcher while it still held a running thread
    // would end the program.
    Close();
    // Set before jack_activate, as Process may run from then on and reads both without a lock.
    m_Receiver = receiver;
    m_Context = context;
    QuietJackMessages();
    jack_status_t status;
    m_Client = jack_client_open(kClientName, JackNoStartServer, &status);
    if (!m_Client) return false;
    m_Port = jack_port_register(m_Client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!m_Port || jack_set_process_callback(m_Client, &CJackMidiInput::Process, this) != 0 ||
        jack_activate(m_Client) != 0) {
      jack_client_close(m_Client);
      m_Client = nullptr;
      return false;
    }
    m_Stopping = false;
    m_Watcher = std::thread(&CJackMidiInput::Watch, this);
    return true;
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> guard(m_Mutex);
      // Set under the mutex, so the watcher cannot miss the wake-up between testing the flag and
      // going to sleep.
      m_Stopping = true;
      m_Wake.notify_all();
    }
    // Scan uses m_Client and m_Port, so the watcher must have ended before the client is closed.
    if (m_Watcher.joinable()) m_Watcher.join();
    if (m_Client) {
      jack_deactivate(m_Client);  // no process callback runs after this
      jack_client_close(m_Client);
    }
    m_Client = nullptr;
    m_Port = nullptr;
    m_Connected = 0;
  }

  const char* SystemName() const override { return "JACK"; }
  int ConnectedSources() const override { return m_Connected.load(std::memory_order_relaxed); }

private:
  // JACK's process thread: every event of the period, in order.
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<CJackMidiInput*>(arg);
    void* buffer = jack_port_get_buffer(self->m_Port, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
        self->m_Receiver(self->m_Context, 0, event.buffer, event.size);
    }
    return 0;
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stopping) {
      // Scan runs unlocked so that Close can set the flag meanwhile. The wait tests the flag
      // before sleeping, so a stop during a scan takes effect at once.
      lock.unlock();
      Scan();
      lock.lock();
      m_Wake.wait_for(lock, kScanInterval, [this] { return m_Stopping; });
    }
  }

  // Connects every hardware source not yet connected to the one port; a
  // source that went away took its connection with it.
  void Scan() {
    // A keyboard is an output port as JACK sees it. The list ends with a null pointer and is
    // itself null when nothing matches.
    const char** sources = jack_get_ports(m_Client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (!sources) {
      m_Connected = 0;
      return;
    }
    const char* own = jack_port_name(m_Port);
    int connected = 0;
    for (const char** name = sources; *name; ++name) {
      if (!IsHardwareMidiSource(MidiSystem::Jack, *name)) continue;
      // The existing connection is tested first because jack_connect reports an error for one
      // already made, which would leave it out of the count.
      if (jack_port_connected_to(m_Port, *name) || jack_connect(m_Client, *name, own) == 0) ++connected;
    }
    jack_free(sources);
    m_Connected = connected;
  }

  MidiReceiver m_Receiver = nullptr;
  void* m_Context = nullptr;
  jack_client_t* m_Client = nullptr;
  jack_port_t* m_Port = nullptr;
  // Written by the watcher and read through ConnectedSources by other threads, hence atomic.
  std::atomic<int> m_Connected{0};
  std::thread m_Watcher;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_Stopping = false;
};
}  // namespace

std::unique_ptr<CMidiInput> CreateJackMidiInput() { return std::make_unique<CJackMidiInput>(); }

#endif
