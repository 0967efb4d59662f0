// The widget toolkit's share of a frame: drawing the classic synthesizer's
// fullest page (23 widgets) and rebuilding it, as a page change does
// (target: both well under 1 ms, a small part of the 50 ms frame).
#include <benchmark/benchmark.h>

#include "gfx/Surface.h"
#include "instruments/PolySynth.h"
#include "ui/PageBuilder.h"
#include "ui/UiResources.h"
#include "ui/WidgetList.h"
#include "ui/WidgetSkins.h"

namespace {

struct Page {
  Page() {
    LoadUiFonts();
    LoadWidgetSkins();
    synth.SetSampleRate(44100);
    screen.Create(240, 320);
    screen.Clear(0);
  }
  CPolySynth synth;
  CSurface screen;
};

void DrawSynthPage(benchmark::State& state) {
  Page page;
  CWidgetList* list = BuildPage(&page.synth, 0, 0, 0);
  for (auto _ : state) {
    list->Draw(&page.screen);
    benchmark::DoNotOptimize(page.screen.m_Pixels[0]);
  }
}
BENCHMARK(DrawSynthPage)->Unit(benchmark::kMicrosecond);

void BuildSynthPage(benchmark::State& state) {
  Page page;
  for (auto _ : state) benchmark::DoNotOptimize(BuildPage(&page.synth, 0, 0, 0));
}
BENCHMARK(BuildSynthPage)->Unit(benchmark::kMicrosecond);

}  // namespace
