#pragma once
// Small helpers for driving effects the way the strip, the pages and the
// song file do.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

// Sends a page change (flags 0) or a replayed controller value.
inline void Send(CEffect& effect, int id, float value, uint16_t flags = 0) {
  CWidget widget(id, flags, value);
  effect.HandleEvent(&widget);
}

inline void Replay(CEffect& effect, int id, float value) { Send(effect, id, value, CONTROLLER_EVENT); }

// The descriptor with this id, searched over the whole array the page starts
// (count given explicitly so hidden descriptors can be reached too).
inline ParamDesc* Desc(CEffect& effect, int id) {
  ParamDesc* first = nullptr;
  int count = 0;
  effect.GetPage(&first, &count);
  return first ? &first[id] : nullptr;
}

// Runs `count` samples fully wet and returns the wet output.
inline std::vector<int32_t> Wet(CEffect& effect, const std::vector<int32_t>& input) {
  std::vector<int32_t> block = input;
  effect.ProcessBlock(block.data(), static_cast<unsigned>(block.size()), 64);
  return block;
}

inline std::vector<int32_t> Impulse(size_t length, int32_t height = 10000) {
  std::vector<int32_t> v(length, 0);
  if (length) v[0] = height;
  return v;
}

// A body in memory, opened as a FILE* for Load.
class BodyFile {
public:
  explicit BodyFile(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {
    m_File = tmpfile();
    if (!m_Bytes.empty()) fwrite(m_Bytes.data(), 1, m_Bytes.size(), m_File);
    rewind(m_File);
  }
  BodyFile() : m_File(tmpfile()) {}
  ~BodyFile() { fclose(m_File); }
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;
  FILE* get() { return m_File; }
  // Everything written so far.
  std::vector<uint8_t> Contents() {
    long end = ftell(m_File);
    std::vector<uint8_t> out(static_cast<size_t>(end));
    rewind(m_File);
    if (end > 0 && fread(out.data(), 1, out.size(), m_File) != out.size()) out.clear();
    return out;
  }

private:
  std::vector<uint8_t> m_Bytes;
  FILE* m_File;
};

// Little-endian body builder.
class Body {
public:
  Body& I32(int32_t v) { return Raw(&v, 4); }
  Body& F32(float v) { return Raw(&v, 4); }
  Body& F64(double v) { return Raw(&v, 8); }
  const std::vector<uint8_t>& bytes() const { return m_Bytes; }

private:
  Body& Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_Bytes.insert(m_Bytes.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> m_Bytes;
};

inline void LoadBody(CEffect& effect, const Body& body) {
  BodyFile file(body.bytes());
  effect.Load(file.get());
}
