#pragma once
// Builds small WAV images and files for tests, chunk by chunk, so that each
// case shows exactly which field is wrong.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class WavBuilder {
public:
  WavBuilder() {
    Text("RIFF");
    U32(0);  // patched by Bytes()
    Text("WAVE");
  }

  // A plain 16-byte format chunk.
  WavBuilder& Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits) {
    std::vector<uint8_t> body;
    Append16(body, tag);
    Append16(body, channels);
    Append32(body, rate);
    Append32(body, rate * align);
    Append16(body, align);
    Append16(body, bits);
    return Chunk("fmt ", body);
  }
  WavBuilder& Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    return Fmt(1, channels, rate, static_cast<uint16_t>(channels * bits / 8), bits);
  }
  // A chunk whose header states `declared` bytes (its real size unless given).
  WavBuilder& Chunk(const char* id, const std::vector<uint8_t>& body, int64_t declared = -1) {
    Text(id);
    U32(static_cast<uint32_t>(declared < 0 ? body.size() : declared));
    m_Bytes.insert(m_Bytes.end(), body.begin(), body.end());
    if (body.size() & 1) m_Bytes.push_back(0);
    return *this;
  }
  WavBuilder& Data16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> body;
    for (int16_t s : samples) Append16(body, static_cast<uint16_t>(s));
    return Chunk("data", body);
  }
  WavBuilder& Data8(const std::vector<uint8_t>& samples) { return Chunk("data", samples); }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = m_Bytes;
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    memcpy(&out[4], &riff, 4);
    return out;
  }

  static void Append16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  }
  static void Append32(std::vector<uint8_t>& v, uint32_t x) {
    Append16(v, static_cast<uint16_t>(x));
    Append16(v, static_cast<uint16_t>(x >> 16));
  }

private:
  void Text(const char* id) { m_Bytes.insert(m_Bytes.end(), id, id + 4); }
  void U32(uint32_t x) { Append32(m_Bytes, x); }
  std::vector<uint8_t> m_Bytes;
};

// Writes bytes to a fresh file in the test's temporary folder.
inline std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = testing::TempDir() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f) {
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  return path;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return bytes;
}
