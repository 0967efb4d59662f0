#pragma once
// A JACK server of the test's own on the dummy driver, under a name no other
// program uses, so that only this process talks to it. JACK_DEFAULT_SERVER
// names it for every client the process opens while it runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/JackServer.h"
#include "support/StudioHarness.h"

extern char** environ;

// JACK's ring buffers and semaphores pass data between a client's threads
// with barriers ThreadSanitizer cannot see inside the uninstrumented library;
// what the studio does with the data is checked. The port buffers one
// client's process thread writes and the next one's reads are handed over
// by the server's graph in the same way.
#if defined(__SANITIZE_THREAD__)
#define QUAVRION_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUAVRION_UNDER_TSAN 1
#endif
#endif
#ifdef QUAVRION_UNDER_TSAN
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjack.so\nrace:jack_ringbuffer_*\nrace:CWaveOutJack::ToPorts\nrace:CJackProbe::RecordCycle\n"
         "race:CJackProbe::Answer\n";
}
#endif

class CJackTestServer {
public:
  // Servers that start side by side (one per test) share a registry and may wait for each other.
  static constexpr int kStartTimeoutMs = 20000;

  ~CJackTestServer() { Stop(); }

  // False (with the reason) when none could be started in time.
  bool Start(int rate, int period, std::string* why) {
    const char* jackd = "/usr/bin/jackd";
    if (access(jackd, X_OK) != 0) {
      *why = "no jackd (Debian's jackd2)";
      return false;
    }
    static std::atomic<int> serial{0};
    m_Name = "quavrion-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    setenv("JACK_DEFAULT_SERVER", m_Name.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    std::vector<std::string> args = {jackd, "--no-realtime", "-n", m_Name, "-d", "dummy",
                                     "-r", std::to_string(rate), "-p", std::to_string(period)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int failed = posix_spawn(&m_Pid, jackd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      m_Pid = 0;
      *why = "jackd could not be run";
      return false;
    }
    if (CStudioHarness::WaitUntil([] { return JackServerAnswers(); }, kStartTimeoutMs)) return true;
    *why = "jackd -d dummy did not answer within 20 s";
    Stop();
    return false;
  }

  void Stop() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    bool ended = CStudioHarness::WaitUntil([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; }, 3000);
    if (!ended) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &status, 0);
    }
    m_Pid = 0;
    unsetenv("JACK_DEFAULT_SERVER");
  }

private:
  pid_t m_Pid = 0;
  std::string m_Name;
};
