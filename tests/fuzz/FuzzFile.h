#pragma once
// The fuzz input as a file on disk, for loaders that take a path. Each file
// lives in a folder of its own process ("/tmp/quavrion-fuzz-<pid>") and is
// removed, with the folder, as soon as the input has been handled, so a fuzz
// run leaves nothing behind; the temporary-file registry removes it too when
// the run is ended by a signal.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/TempFileRegistry.h"

class CFuzzFile {
public:
  // `name` is the file's name inside the folder.
  CFuzzFile(const uint8_t* data, size_t size, const char* name = "input.bin") {
    m_Folder = "/tmp/quavrion-fuzz-" + std::to_string(getpid());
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
