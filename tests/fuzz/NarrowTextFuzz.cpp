// File names and typed text come from outside as UTF-8: decoding any bytes
// must stay inside them, give one narrow character or none per character,
// and narrow text must survive the way back and forth unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/NarrowText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string narrow = NarrowFromUtf8(bytes.c_str(), '?');
  if (narrow.size() > bytes.size()) abort();
  if (narrow.find('\0') != std::string::npos) abort();
  std::string dropped = NarrowFromUtf8(bytes.c_str(), 0);
  if (dropped.size() > narrow.size()) abort();
  // Narrow text without the set's holes goes to UTF-8 and back as it was.
  std::string plain;
  for (char c : bytes)
    if (c != '\0' && NarrowFromCodePoint(static_cast<uint8_t>(c)) == static_cast<uint8_t>(c)) plain += c;
  if (NarrowFromUtf8(Utf8FromNarrow(plain.c_str()).c_str(), '?') != plain) abort();
  return 0;
}
