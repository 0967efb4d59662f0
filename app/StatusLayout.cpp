/*
 * Cuts a status text into lines in one forward pass, carrying the current style from line to line
 * and recording pointers into the text rather than copies.
 */
#include "app/StatusLayout.h"

#include <cstring>

const StatusStyle kStatusStyles[kStatusStyleCount] = {
    {"BUTTONFONT", 1, true},  {"BUTTONFONT", 1, false}, {"INFOFONT", 8, false},
    {"DISPLAYFONT", 1, false}, {"SMALL2", 1, false},
};

namespace {
constexpr int kHiddenStyle = -1;

// The end of the line that starts at line.
const char* LineEnd(const char* line) {
  // A feed anywhere later in the text wins over a nearer bar, so "a|b\nc|d" gives the lines "a|b",
  // "c" and "d".
  if (const char* feed = std::strchr(line, '\n')) return feed;
  if (const char* bar = std::strchr(line, '|')) return bar;
  return line + std::strlen(line);
}
}  // namespace

void ParseStatusLayout(const char* text, StatusLayout* layout) {
  layout->count = 0;
  if (!text) return;
  int style = 0;
  const char* line = text;
  while (*line && layout->count < kStatusMaxLines) {
    const char* end = LineEnd(line);
    const char* start = line;
    if (start[0] == '#' && start[1] >= '0' && start[1] <= '9' && start + 1 < end) {
      int digit = start[1] - '0';
      style = digit < kStatusStyleCount ? digit : kHiddenStyle;
      start += 2;
    }
    if (style != kHiddenStyle)
      layout->lines[layout->count++] = StatusLine{start, static_cast<size_t>(end - start), style};
    // Steps over the separator but not past the terminator, so a feed at the very end adds no
    // empty line.
    line = *end ? end + 1 : end;
  }
}
