#pragma once
#include <cstdint>
#include <string>

// The program's text is narrow: one byte per character, in the Windows-1252
// set that its fonts are drawn in. The desktop speaks UTF-8 (typed text, file
// names), so text crosses between the two here, at the platform's edge.

// The narrow code of a Unicode code point, or 0 when the set has none.
uint8_t NarrowFromCodePoint(uint32_t codePoint);
// UTF-8 to narrow text; a character the set cannot hold, or a malformed
// byte, becomes replacement (dropped when replacement is 0).
std::string NarrowFromUtf8(const char* utf8, char replacement);
// Narrow text to UTF-8 (every narrow code has a code point).
std::string Utf8FromNarrow(const char* narrow);
