/*
 * Converts text between UTF-8 and a one-byte character set. Inbound, each sequence is decoded to a
 * code point, which either passes through unchanged or is searched for in a 32-entry table;
 * outbound, the same table is read by index and the result encoded. Zero stands for "no character"
 * in both directions.
 */
#include "platform/NarrowText.h"

namespace {
// Code points of the narrow codes 0x80..0x9F; 0 where the set has a hole.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePointOf(uint8_t narrow) {
  if (narrow >= 0x80 && narrow < 0xA0) return kHighControls[narrow - 0x80];
  return narrow;
}

// Decodes one UTF-8 sequence at p; returns its length (at least 1) and the
// code point, or 0xFFFFFFFF for a malformed or overlong sequence.
int DecodeUtf8(const unsigned char* p, uint32_t* codePoint) {
  *codePoint = 0xFFFFFFFFu;
  unsigned char lead = p[0];
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  // Leads 0x80..0xC1 get length 0: they are continuation bytes or could only start overlong pairs.
  // Leads from 0xF5 up come out as 3 here and are rejected on the next line.
  int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || lead >= 0xF5) return 1;
  uint32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // The offending byte is not consumed, so the caller decodes it afresh.
    if ((p[i] & 0xC0) != 0x80) return i;  // also stops at the terminator
    value = (value << 6) | (p[i] & 0x3F);
  }
  static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // E2 82 AC passes as 0x20AC. Overlong forms and surrogates fail but still consume their full
  // length, costing one replacement.
  if (value >= kSmallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) *codePoint = value;
  return length;
}

// Three bytes suffice here, as the largest table entry is 0x2122.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

uint8_t NarrowFromCodePoint(uint32_t codePoint) {
  if (codePoint == 0) return 0;
  // Code points 0x80..0x9F go on to the table, match nothing and yield 0.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<uint8_t>(codePoint);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

std::string NarrowFromUtf8(const char* utf8, char replacement) {
  std::string out;
  if (!utf8) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t codePoint;
    p += DecodeUtf8(p, &codePoint);
    uint8_t narrow = codePoint == 0xFFFFFFFFu ? 0 : NarrowFromCodePoint(codePoint);
    if (narrow != 0) {
      out += static_cast<char>(narrow);
    } else if (replacement != 0) {
      out += replacement;
    }
  }
  return out;
}

std::string Utf8FromNarrow(const char* narrow) {
  std::string out;
  if (!narrow) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(narrow); *p; ++p) {
    uint32_t codePoint = CodePointOf(*p);
    // A hole such as 0x81 comes out as '?'.
    AppendUtf8(out, codePoint != 0 ? codePoint : '?');
  }
  return out;
}
