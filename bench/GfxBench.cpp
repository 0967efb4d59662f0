// Drawing costs of a frame's heaviest operations on the 240 x 320 screen.
#include <benchmark/benchmark.h>

#include "gfx/BitmapFont.h"
#include "gfx/Bitmap.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
constexpr int kWidth = 240, kHeight = 320;

// Varies the pixels so that the blits do not work on one flat colour. On this screen the largest
// value is 239 * 37 + 319 * 11 = 12352, which fits 16 bits.
void FillPattern(CSurface& s) {
  for (int y = 0; y < s.m_Height; ++y)
    for (int x = 0; x < s.m_Width; ++x) s.SetPixel(x, y, static_cast<uint16_t>(x * 37 + y * 11));
}

void FullScreenCopy(benchmark::State& state) {
  CSurface screen, skin;
  screen.Create(kWidth, kHeight);
  // Loaded before the loop, so only the copy is timed.
  LoadBitmapResource(skin, "TRACKSCR");
  for (auto _ : state) {
    Blit(screen, 0, 0, kWidth, kHeight, skin, 0, 0, BLIT_COPY);
    benchmark::DoNotOptimize(screen.m_Pixels[kWidth * kHeight - 1]);
  }
}
BENCHMARK(FullScreenCopy);

void FullScreenMaskedBlit(benchmark::State& state) {
  CSurface screen, src;
  screen.Create(kWidth, kHeight);
  FillPattern(screen);
  src.Create(kWidth, kHeight);
  FillPattern(src);
  src.m_Mask = new uint8_t[kWidth * kHeight];
  // The cast keeps the low byte, so the mask runs through all 256 values: i = 37 gives 259, stored
  // as 3.
  for (int i = 0; i < kWidth * kHeight; ++i) src.m_Mask[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    MaskedBlit(screen, 0, 0, kWidth, kHeight, src, 0, 0);
    benchmark::DoNotOptimize(screen.m_Pixels[kWidth * kHeight - 1]);
  }
}
BENCHMARK(FullScreenMaskedBlit);

void FullScreenAlphaBlit(benchmark::State& state) {
  CSurface screen, src;
  screen.Create(kWidth, kHeight);
  FillPattern(screen);
  src.Create(kWidth, kHeight);
  FillPattern(src);
  src.m_Alpha = 100;
  for (auto _ : state) {
    // The screen is not refilled between passes, so each blit starts from what the last one left.
    Blit(screen, 0, 0, kWidth, kHeight, src, 0, 0, BLIT_ALPHA);
    benchmark::DoNotOptimize(screen.m_Pixels[kWidth * kHeight - 1]);
  }
}
BENCHMARK(FullScreenAlphaBlit);

// Forty lines of about 40 characters, as a full page of text.
void FortyLinesOfText(benchmark::State& state) {
  CSurface screen;
  screen.Create(kWidth, kHeight);
  CBitmapFont font;
  font.LoadInfoFont(state.range(0) == 0 ? "SMALL2" : "BUTTONFONT");
  const char* line = "Classic Synthesizer: Cutoff 1000.0 Hz";
  uint16_t colour = MakeColour(255, 255, 255);
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i)
      font.DrawText(screen, 2, (i * 8) % (kHeight - 16), line, colour, i % 2 ? BLIT_STENCIL : BLIT_KEYED);
    benchmark::DoNotOptimize(screen.m_Pixels[0]);
  }
}
BENCHMARK(FortyLinesOfText)->Arg(0)->Arg(1);
}  // namespace
