// Status texts carry names from songs and patches: every laid-out line must
// lie inside the text, in a known style, within the line limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/StatusLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  StatusLayout layout;
  ParseStatusLayout(text.c_str(), &layout);
  if (layout.count < 0 || layout.count > kStatusMaxLines) abort();
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  for (int i = 0; i < layout.count; ++i) {
    const StatusLine& line = layout.lines[i];
    if (line.style < 0 || line.style >= kStatusStyleCount) abort();
    if (line.text < begin || line.text + line.length > end) abort();
  }
  return 0;
}
