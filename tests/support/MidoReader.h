#pragma once
// Reads a Standard MIDI File with Debian's python3-mido (tests/support/
// mido_notes.py), an outside reader for the files the studio writes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// The reader's lines for `path`; false when /usr/bin/python3 or mido is missing.
// `ok` becomes false when the reader itself failed on the file.
inline bool ReadWithMido(const std::string& path, std::vector<std::string>* lines, bool* ok) {
  *ok = true;
  if (access("/usr/bin/python3", X_OK) != 0) return false;
  const std::string script = std::string(QUAVRION_FIXTURES) + "/../support/mido_notes.py";
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines->push_back(line);
  }
  *ok = pclose(pipe) == 0;
  return !(lines->size() == 1 && (*lines)[0] == "missing-mido");
}
