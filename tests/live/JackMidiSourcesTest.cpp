// Two keyboards on JACK are two connections to the studio's one MIDI input
// port, not two clients: both are connected by themselves and both play.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/RtMidiInput.h"
#include "support/JackTestServer.h"

namespace {
// Two hardware-like sources: the ALSA bridge's client name makes them
// sources the studio connects to by itself. Each sends one note on at once.
class CTwoKeyboards {
public:
  ~CTwoKeyboards() {
    if (m_Client) jack_client_close(m_Client);
  }
  bool Open() {
    m_Client = jack_client_open("a2j", JackNoStartServer, nullptr);
    if (!m_Client) return false;
    for (int k = 0; k < 2; ++k) {
      const std::string name = "Keyboard " + std::to_string(k + 1) + " [2" + std::to_string(k) + "] (capture): MIDI 1";
      m_Ports[k] = jack_port_register(m_Client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
      if (!m_Ports[k]) return false;
    }
    jack_set_process_callback(m_Client, &CTwoKeyboards::Process, this);
    return jack_activate(m_Client) == 0;
  }
  void Play() { m_Play = true; }

private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<CTwoKeyboards*>(arg);
    const bool play = self->m_Play.exchange(false);
    for (int k = 0; k < 2; ++k) {
      void* buffer = jack_port_get_buffer(self->m_Ports[k], frames);
      jack_midi_clear_buffer(buffer);
      if (!play) continue;
      const jack_midi_data_t note[3] = {0x90, static_cast<jack_midi_data_t>(60 + k), 100};
      jack_midi_event_write(buffer, 0, note, sizeof note);
    }
    return 0;
  }
  jack_client_t* m_Client = nullptr;
  jack_port_t* m_Ports[2] = {};
  std::atomic<bool> m_Play{false};
};

struct Received {
  std::mutex mutex;
  std::vector<int> keys;
  static void Receive(void* context, int, const uint8_t* bytes, size_t count) {
    auto* self = static_cast<Received*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (count == 3 && (bytes[0] & 0xF0) == 0x90) self->keys.push_back(bytes[1]);
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return keys.size();
  }
};

// The clients that own MIDI or audio ports on the server now.
std::vector<std::string> ClientsWithPrefix(jack_client_t* client, const std::string& prefix) {
  std::vector<std::string> clients;
  const char** ports = jack_get_ports(client, nullptr, nullptr, 0);
  for (const char** port = ports; port && *port; ++port) {
    const std::string name = *port;
    const std::string owner = name.substr(0, name.find(':'));
    if (owner.rfind(prefix, 0) == 0 && std::find(clients.begin(), clients.end(), owner) == clients.end())
      clients.push_back(owner);
  }
  if (ports) jack_free(ports);
  return clients;
}
}  // namespace

TEST(JackMidiSources, TwoKeyboardsAreTwoConnectionsToTheOnePort) {
  CJackTestServer server;
  std::string why;
  if (!server.Start(48000, 256, &why)) {
    if (why.rfind("no jackd", 0) == 0) GTEST_SKIP() << why;
    FAIL() << why;
  }
  CTwoKeyboards keyboards;
  ASSERT_TRUE(keyboards.Open());
  Received received;
  std::unique_ptr<CMidiInput> input = CreateRtMidiInput(MidiSystem::Jack);
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->Open("Quavrion", &Received::Receive, &received));
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return input->ConnectedSources() == 2; }, 5000))
      << input->ConnectedSources() << " sources connected";

  jack_client_t* observer = jack_client_open("observer", JackNoStartServer, nullptr);
  ASSERT_NE(observer, nullptr);
  EXPECT_EQ(ClientsWithPrefix(observer, "Quavrion"), std::vector<std::string>{"Quavrion MIDI"}) << "one client";
  const char** connected = jack_port_get_all_connections(observer, jack_port_by_name(observer, "Quavrion MIDI:Quavrion"));
  int connections = 0;
  for (const char** port = connected; port && *port; ++port) ++connections;
  if (connected) jack_free(connected);
  EXPECT_EQ(connections, 2);
  jack_client_close(observer);

  // Both keyboards play (again, until both were heard: a slow machine may
  // take a period or two to put a new connection in the graph).
  auto heard = [&](int key) {
    std::lock_guard<std::mutex> lock(received.mutex);
    return std::find(received.keys.begin(), received.keys.end(), key) != received.keys.end();
  };
  EXPECT_TRUE(CStudioHarness::WaitUntil([&] {
    keyboards.Play();
    return heard(60) && heard(61);
  }, 5000)) << "key 60 heard: " << heard(60) << ", key 61 heard: " << heard(61);
  input->Close();
}
