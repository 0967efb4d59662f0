#pragma once
// The fuzz input as a file on disk, for loaders that take a path. Each file
// lives in a folder of its own process ("/tmp/quavrion-fuzz-<pid>") and is
// removed, with the folder, as soon as the input has been handled, so a fuzz
// run leaves nothing behind. When the run is ended by a signal, the
// temporary-file registry removes them too: libFuzzer has its own handlers
// for SIGINT and SIGTERM by then, so ours runs first and hands on to them.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/TempFileRegistry.h"

namespace fuzz_cleanup {
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
inline struct sigaction g_Previous[sizeof kSignals / sizeof kSignals[0]];

inline void OnSignal(int signal) {
  CTempFileRegistry::DeleteAll();
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& previous = g_Previous[i];
    if (previous.sa_flags & SA_SIGINFO) return previous.sa_sigaction(signal, nullptr, nullptr);
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler != SIG_DFL) return previous.sa_handler(signal);
    sigaction(signal, &previous, nullptr);
    raise(signal);
  }
}

// Once per process: the folder is registered (the registry removes an
// emptied folder after the files) and the handlers put in front of any.
inline void Install(const std::string& folder) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  CTempFileRegistry::Add(folder.c_str());
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &g_Previous[i]);
  }
}
}  // namespace fuzz_cleanup

class CFuzzFile {
public:
  // `name` is the file's name inside the folder.
  CFuzzFile(const uint8_t* data, size_t size, const char* name = "input.bin") {
    m_Folder = "/tmp/quavrion-fuzz-" + std::to_string(getpid());
    fuzz_cleanup::Install(m_Folder);
    mkdir(m_Folder.c_str(), 0700);
    m_Path = m_Folder + "/" + name;
    m_Slot = CTempFileRegistry::Add(m_Path.c_str());
    FILE* file = fopen(m_Path.c_str(), "wb");
    if (!file) return;
    m_Ok = size == 0 || fwrite(data, 1, size, file) == size;
    m_Ok = fclose(file) == 0 && m_Ok;
  }
  ~CFuzzFile() {
    unlink(m_Path.c_str());
    CTempFileRegistry::Remove(m_Slot);
    rmdir(m_Folder.c_str());  // fails, harmlessly, while other files are in it
  }
  CFuzzFile(const CFuzzFile&) = delete;
  CFuzzFile& operator=(const CFuzzFile&) = delete;

  // The path, or null when the file could not be written.
  const char* Path() const { return m_Ok ? m_Path.c_str() : nullptr; }
  const std::string& Folder() const { return m_Folder; }

private:
  std::string m_Folder;
  std::string m_Path;
  int m_Slot = -1;
  bool m_Ok = false;
};
