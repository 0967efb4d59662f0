#pragma once
#include <cstddef>

// How a status text is laid out: split into lines, each drawn in one of five
// styles chosen by a "#<digit>" at the start of a line. The choice holds for
// the following lines until the next one. A line ends at the next line feed,
// or at the next '|' when the rest of the text holds no line feed.
constexpr int kStatusMaxLines = 32;

struct StatusStyle {
  const char* font;  // font resource name
  int mode;          // text drawing mode: 1 the glyphs' own colours, 8 the message colour
  bool boxed;        // a black box with a white outline behind the text, centred on x = 120
};

// Style 0 is the initial one; selectors other than 0..4 hide their lines.
constexpr int kStatusStyleCount = 5;
extern const StatusStyle kStatusStyles[kStatusStyleCount];
// Box margins around the text of a boxed line, in pixels.
constexpr int kStatusBoxMarginX = 10;
constexpr int kStatusBoxMarginY = 5;
constexpr int kStatusBoxCentreX = 120;

struct StatusLine {
  const char* text;  // points into the parsed text, without the selector
  size_t length;
  int style;  // index into kStatusStyles
};

struct StatusLayout {
  StatusLine lines[kStatusMaxLines];
  int count = 0;
};

// Splits text into the lines to draw (hidden lines left out, at most
// kStatusMaxLines). The lines point into text, which must outlive the layout.
void ParseStatusLayout(const char* text, StatusLayout* layout);
