#include "platform/RtMidiInput.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#ifdef QUAVRION_HAVE_RTMIDI
#include <rtmidi/RtMidi.h>

#include "platform/JackMidiInput.h"
#include "platform/JackServer.h"
#endif

namespace {
constexpr int kFirstKernelClient = 16;  // ALSA: below are the system and the through port
constexpr int kFirstUserClient = 128;   // ALSA: programs' clients

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// ALSA port names end in "client:port"; the client number, or -1.
int AlsaClient(const std::string& name) {
  size_t space = name.rfind(' ');
  if (space == std::string::npos) return -1;
  const char* text = name.c_str() + space + 1;
  char* end = nullptr;
  long client = std::strtol(text, &end, 10);
  if (end == text || *end != ':') return -1;
  return static_cast<int>(client);
}
}  // namespace

bool IsHardwareMidiSource(MidiSystem system, const std::string& portName) {
  if (system == MidiSystem::Jack) return StartsWith(portName, "system:") || StartsWith(portName, "a2j:");
  const int client = AlsaClient(portName);
  return client >= kFirstKernelClient && client < kFirstUserClient;
}

#ifndef QUAVRION_HAVE_RTMIDI

bool MidiSystemAvailable(MidiSystem) { return false; }
std::unique_ptr<CMidiInput> CreateRtMidiInput(MidiSystem) { return nullptr; }

#else

namespace {
constexpr auto kScanInterval = std::chrono::seconds(1);  // how soon a plugged-in keyboard plays
// On JACK the sound output is the client "Quavrion"; the input is a client of its own.
const char* ClientNameOf(MidiSystem system) { return system == MidiSystem::Alsa ? "Quavrion" : "Quavrion MIDI"; }
// RtMidi reports here instead of on stderr; user data: a flag that the
// operation in progress failed (warnings leave it alone).
void NoteError(RtMidiError::Type type, const std::string&, void* failed) {
  if (failed && type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) *static_cast<bool*>(failed) = true;
}

RtMidi::Api ApiOf(MidiSystem system) { return system == MidiSystem::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }

class CRtMidiInput : public CMidiInput {
public:
  explicit CRtMidiInput(MidiSystem system) : m_System(system) {}
  ~CRtMidiInput() override { Close(); }

  bool Open(const char* portName, MidiReceiver receiver, void* context) override {
    Close();
    m_Receiver = receiver;
    m_Context = context;
    m_Sources[0].reset(OpenInput(0, [&](RtMidiIn& in) { in.openVirtualPort(portName); }));
    if (!m_Sources[0]) return false;
    m_Stopping = false;
    m_Watcher = std::thread(&CRtMidiInput::Watch, this);
    return true;
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> guard(m_Mutex);
      m_Stopping = true;
      m_Wake.notify_all();
    }
    if (m_Watcher.joinable()) m_Watcher.join();
    for (auto& source : m_Sources) source.reset();
    for (auto& name : m_Names) name.clear();
    m_Connected = 0;
  }

  const char* SystemName() const override { return m_System == MidiSystem::Alsa ? "ALSA" : "JACK"; }
  int ConnectedSources() const override { return m_Connected.load(std::memory_order_relaxed); }

private:
  struct Slot {
    CRtMidiInput* owner;
    int index;
  };

  static void Deliver(double, std::vector<unsigned char>* message, void* user) {
    const Slot* slot = static_cast<const Slot*>(user);
    if (message && !message->empty())
      slot->owner->m_Receiver(slot->owner->m_Context, slot->index, message->data(), message->size());
  }

  // A new input whose messages reach the receiver as source `index`, once
  // `open` has opened its port; null when RtMidi refuses.
  template <typename OpenPort>
  RtMidiIn* OpenInput(int index, OpenPort open) {
    m_Slots[index] = {this, index};
    m_Failed[index] = false;
    try {
      std::unique_ptr<RtMidiIn> in(new RtMidiIn(ApiOf(m_System), ClientNameOf(m_System)));
      in->setErrorCallback(&NoteError, &m_Failed[index]);
      in->ignoreTypes(true, true, true);  // system exclusive, clock and active sensing play nothing
      in->setCallback(&Deliver, &m_Slots[index]);
      // A virtual port does not count as open in every back end: the errors tell.
      open(*in);
      if (m_Failed[index]) return nullptr;
      return in.release();
    } catch (const RtMidiError&) {
      return nullptr;
    }
  }

  void Watch() {
    std::unique_ptr<RtMidiIn> scanner;
    try {
      scanner.reset(new RtMidiIn(ApiOf(m_System), ClientNameOf(m_System)));
      scanner->setErrorCallback(&NoteError, nullptr);
    } catch (const RtMidiError&) {
      return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stopping) {
      lock.unlock();
      Scan(*scanner);
      lock.lock();
      m_Wake.wait_for(lock, kScanInterval, [this] { return m_Stopping; });
    }
  }

  // Connects to hardware sources that appeared and lets go of those that went.
  void Scan(RtMidiIn& scanner) {
    std::vector<std::string> ports;
    try {
      const unsigned count = scanner.getPortCount();
      for (unsigned i = 0; i < count; ++i) ports.push_back(scanner.getPortName(i));
    } catch (const RtMidiError&) {
      return;
    }
    for (int slot = 1; slot < kMaxSources; ++slot) {
      if (m_Names[slot].empty()) continue;
      bool present = false;
      for (const std::string& port : ports) present = present || port == m_Names[slot];
      if (!present) Disconnect(slot);
    }
    for (unsigned i = 0; i < ports.size(); ++i) {
      if (!IsHardwareMidiSource(m_System, ports[i]) || IsConnected(ports[i])) continue;
      int slot = FreeSlot();
      if (slot < 0) return;
      m_Sources[slot].reset(OpenInput(slot, [&](RtMidiIn& in) { in.openPort(i, "in"); }));
      if (!m_Sources[slot]) continue;
      m_Names[slot] = ports[i];
      ++m_Connected;
    }
  }

  void Disconnect(int slot) {
    m_Sources[slot].reset();
    m_Names[slot].clear();
    --m_Connected;
  }
  bool IsConnected(const std::string& name) const {
    for (int slot = 1; slot < kMaxSources; ++slot)
      if (m_Names[slot] == name) return true;
    return false;
  }
  int FreeSlot() const {
    for (int slot = 1; slot < kMaxSources; ++slot)
      if (!m_Sources[slot]) return slot;
    return -1;
  }

  MidiSystem m_System;
  MidiReceiver m_Receiver = nullptr;
  void* m_Context = nullptr;
  Slot m_Slots[kMaxSources] = {};
  bool m_Failed[kMaxSources] = {};  // set by RtMidi's error report while a port opens
  // Slot 0 is the program's own port; the watcher owns the others while it runs.
  std::unique_ptr<RtMidiIn> m_Sources[kMaxSources];
  std::string m_Names[kMaxSources];
  std::atomic<int> m_Connected{0};
  std::thread m_Watcher;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_Stopping = false;
};
}  // namespace

bool MidiSystemAvailable(MidiSystem system) {
  if (system == MidiSystem::Alsa) return access("/dev/snd/seq", R_OK | W_OK) == 0;
  return JackServerAnswers();
}

// JACK has an input of its own, one client whose one port every keyboard
// connects to (RtMidi would make a client for every connection).
std::unique_ptr<CMidiInput> CreateRtMidiInput(MidiSystem system) {
  if (system == MidiSystem::Jack) return CreateJackMidiInput();
  return std::make_unique<CRtMidiInput>(system);
}

#endif
