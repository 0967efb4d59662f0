#pragma once
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"

// Writes 16-bit PCM as a WAV file while it is being made, so that a render
// needs no memory for its whole output. The samples go to a temporary file
// beside the target (removed on SIGTERM, SIGINT or SIGHUP, see CAtomicFile),
// the header's sizes are written once the length is known, and only then is
// the file renamed into place: a failed or interrupted render leaves nothing
// under the target's name, and a file it replaces stays whole until then.
class CWavStream {
public:
  // False when the temporary file cannot be made.
  bool Open(const std::string& path, int channels, int sampleRate);
  // Appends interleaved frames; false once a write has failed or the file
  // would outgrow what a WAV header can count.
  bool Append(const int16_t* samples, uint64_t frames);
  // Writes the sizes and puts the file in place; false (and no file) on any
  // failure.
  bool Finish();
  // Drops the file; a file of the same name stays as it was.
  void Abort();

  uint64_t Frames() const { return m_Frames; }

private:
  CAtomicFile m_File;
  FILE* m_Stream = nullptr;
  int m_Channels = 1;
  int m_SampleRate = 44100;
  uint64_t m_Frames = 0;
  bool m_Failed = false;
};
