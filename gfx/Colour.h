#pragma once
#include <cstdint>

// The display's pixel layout, chosen once at start-up from the display's
// format flags. Every colour the program builds goes through these, so a
// surface always holds pixels in the display's own format.
constexpr uint32_t PIXEL_FORMAT_565 = 0x80;  // red 15..11, green 10..5, blue 4..0
constexpr uint32_t PIXEL_FORMAT_555 = 0x40;  // red 14..10, green 9..5, blue 4..0

// The one shared copy of the display's format flags (5-6-5 until start-up
// reports otherwise). Written before the window exists, read while drawing.
void SetPixelFormatFlags(uint32_t flags);
uint32_t PixelFormatFlags();

// 8-bit channels to a pixel; 0 when the format is neither 5-6-5 nor 5-5-5.
uint16_t MakeColour(int r, int g, int b);
// A pixel back to 8-bit channels whose low bits are zero.
void SplitColour(uint16_t c, int* r, int* g, int* b);
// Moves pixel d toward pixel s by opacity a (0 = d, 255 = s), each channel at
// its native width, with the shift approximation of a division by 255.
uint16_t BlendColour(uint16_t d, uint16_t s, int a);

// One channel of BlendColour, exposed so that blit loops can inline it.
inline int BlendChannel(int d, int s, int a) {
  int t = (s - d) * a + 128;
  return d + ((t + (t >> 8)) >> 8);
}

// BlendColour for 5-6-5 pixels, for the hot loops of blits and fills.
inline uint16_t BlendColour565(uint16_t d, uint16_t s, int a) {
  int r = BlendChannel(d >> 11, s >> 11, a);
  int g = BlendChannel((d >> 5) & 0x3F, (s >> 5) & 0x3F, a);
  int b = BlendChannel(d & 0x1F, s & 0x1F, a);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
