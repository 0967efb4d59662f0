/*
 * Streams samples behind a placeholder header that is overwritten at the end. Open starts the
 * temporary file, Append counts the frames that went out, and Finish turns that count into the
 * header's sizes and commits. The first failed write sets m_Failed, after which Append refuses
 * more samples and Finish drops the file.
 */
#include "audio/WavStream.h"

#include "audio/WavWriter.h"
#include "platform/BinaryFile.h"

bool CWavStream::Open(const std::string& path, int channels, int sampleRate) {
  Abort();
  if (channels < 1 || channels > 2 || sampleRate <= 0) return false;
  m_Channels = channels;
  m_SampleRate = sampleRate;
  m_Frames = 0;
  m_Failed = false;
  m_Stream = m_File.Open(path);
  if (!m_Stream) return false;
  // The sizes are not known yet; Finish writes them over this header.
  if (!CWavWriter::WriteHeader(m_Stream, 0, channels, sampleRate)) m_Failed = true;
  return !m_Failed;
}

bool CWavStream::Append(const int16_t* samples, uint64_t frames) {
  if (!m_Stream || m_Failed) return false;
  if (frames == 0) return true;
  const uint64_t bytes = frames * static_cast<uint64_t>(m_Channels) * 2;
  // Checked before writing, so the byte count always fits Finish's 32-bit cast.
  if ((m_Frames + frames) * static_cast<uint64_t>(m_Channels) * 2 > CWavWriter::kMaxDataBytes ||
      !WriteBytes(m_Stream, samples, static_cast<size_t>(bytes))) {
    m_Failed = true;
    return false;
  }
  m_Frames += frames;
  return true;
}

bool CWavStream::Finish() {
  if (!m_Stream || m_Failed) {
    Abort();
    return false;
  }
  const uint64_t dataBytes = m_Frames * static_cast<uint64_t>(m_Channels) * 2;
  if (fflush(m_Stream) != 0 || fseek(m_Stream, 0, SEEK_SET) != 0 ||
      !CWavWriter::WriteHeader(m_Stream, static_cast<uint32_t>(dataBytes), m_Channels, m_SampleRate)) {
    Abort();
    return false;
  }
  // Cleared before Commit, so a later Abort or Open does not abort the finished file.
  m_Stream = nullptr;
  return m_File.Commit();
}

void CWavStream::Abort() {
  if (m_Stream) m_File.Abort();
  m_Stream = nullptr;
}
