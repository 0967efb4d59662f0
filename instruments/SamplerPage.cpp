// The sampler's page and its sample view.
#include <algorithm>
#include <iterator>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "instruments/PageEdit.h"
#include "instruments/Sampler.h"

namespace {

constexpr uint8_t BUTTON = PARAM_KIND_BUTTON;
constexpr int HIDDEN_IDS[] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
constexpr int TUNING_IDS[] = {6, 7, 8, 17};
constexpr int TUNING_Y = 110;
constexpr int LOOP_LABEL_Y = 160;
constexpr int VIEW_COLUMNS = 240;  // the view is never wider than the screen
constexpr int FULL_SCALE = 32768;

}  // namespace

// Lays the page out in m_Params: the synthesizer's entries come first, some hidden, moved or
// relabelled, and the sampler's buttons follow from index SYNTH_PARAMS.
void CSampler::BuildPage() {
  HideEntries(m_Params, SYNTH_PARAMS, HIDDEN_IDS, std::size(HIDDEN_IDS));
  MoveEntries(m_Params, SYNTH_PARAMS, TUNING_IDS, std::size(TUNING_IDS), TUNING_Y);
  FindEntry(m_Params, SYNTH_PARAMS, 100)->label = "Sample";
  FindEntry(m_Params, SYNTH_PARAMS, 101)->label = "Tuning";
  ParamDesc* loopLabel = FindEntry(m_Params, SYNTH_PARAMS, 102);
  loopLabel->label = "Loop Points";
  loopLabel->y = LOOP_LABEL_Y;
  // The button's value comes from the sample itself, so a rebuilt page shows the loop mode in
  // force.
  const float loop = m_Sample.m_LoopMode != LOOP_NONE ? 1.0f : 0.0f;
  const ParamDesc added[SAMPLER_PARAMS - SYNTH_PARAMS] = {
      PageEntry(62, BUTTON, 32, 5, 90, 34, 0, 1, 0, "Normalize"),
      PageEntry(61, BUTTON, 32, 5, 140, 34, 0, 1, 0, "Auto Tune"),
      PageEntry(54, BUTTON, 32, 6, 188, 34, 0, 1, 0, "Play"),
      PageEntry(51, BUTTON, 32, 8, 220, 34, 0, 1, 0, "Load"),
      PageEntry(52, BUTTON, 4, 0, 32, 184, 0, 1, loop, "Loop"),
      PageEntry(55, BUTTON, 35, 4, 106, 184, 0, 1, 1, "Start"),
      PageEntry(56, BUTTON, 33, 4, 138, 184, 0, 1, 0, "End"),
      PageEntry(57, BUTTON, 34, 9, 188, 184, 0, 1, 0, "Prev"),
      PageEntry(58, BUTTON, 32, 8, 220, 184, 0, 1, 0, "Next"),
  };
  CopyEntries(m_Params + SYNTH_PARAMS, added, SAMPLER_PARAMS - SYNTH_PARAMS);
  // The parameter search stops two entries short of the page, so "Prev" and "Next" must stay last
  // in the table above.
  m_ParamCount = SAMPLER_SEARCHED_PARAMS;
}

bool CSampler::GetPage(ParamDesc** first, int* count) {
  m_Name = "Sampler";
  BuildPage();
  *first = m_Params;
  *count = SAMPLER_PARAMS;
  return true;
}

void CSampler::DrawSample(CSurface* surface, int x, int y, int width, int height) {
  if (!surface || surface->IsEmpty() || width <= 0 || height <= 0) return;
  surface->FillRect(x, y, x + width, y + height, MakeColour(0, 48, 48));
  const uint16_t black = MakeColour(0, 0, 0);
  surface->FrameRect(x, y, x + width - 1, y + height - 1, black);
  const CSample& s = m_Sample;
  // An empty sample leaves just the background and frame, and the divisions by the length below
  // are never reached.
  if (!s.HasData()) return;
  const int columns = std::min(width, VIEW_COLUMNS);
  const int64_t length = s.m_Length;
  const int middle = y + height / 2;
  // Positive values go up from the middle: with a height of 100, 16384 lands 16384 * 50 / 32768 =
  // 25 rows above it. The product is taken in 64 bits so a tall view cannot overflow it.
  auto rowOf = [&](int v) { return middle - static_cast<int>(int64_t{v} * (height / 2) / FULL_SCALE); };
  const uint16_t cyan = MakeColour(0, 255, 255);
  int lastX = x, lastY = middle;
  for (int c = 0; c < columns; ++c) {
    // Run c of `columns` equal runs; a run is at least one sample.
    const int64_t from = length * c / columns;
    // With 100 samples on 240 columns, column 5 starts at 500 / 240 = 2 and its quotient end is
    // also 2; the maximum makes it 3, so the run is not empty.
    const int64_t to = std::max(from + 1, length * (c + 1) / columns);
    int low = s.SampleAt(from), high = low;
    for (int64_t i = from; i < to && i < length; ++i) {
      low = std::min(low, int{s.m_Data[i]});
      high = std::max(high, int{s.m_Data[i]});
    }
    const int px = x + c;
    // Even columns take the run's minimum and odd ones its maximum, so the joined line zigzags
    // between the extremes and short peaks are not averaged away.
    const int py = rowOf(c % 2 == 0 ? low : high);
    if (c > 0) surface->DrawLine(lastX, lastY, px, py, cyan);
    lastX = px;
    lastY = py;
  }
  if (s.m_LoopMode == LOOP_NONE) return;
  const uint16_t red = MakeColour(255, 0, 0);
  // The loop end is exclusive, so its mark stands on the last sample inside the loop; an end of 0
  // stays 0 instead of becoming -1.
  const int64_t marks[2] = {s.m_LoopStart, s.m_LoopEnd > 0 ? int64_t{s.m_LoopEnd} - 1 : 0};
  for (int64_t mark : marks) {
    surface->VLine(x + 1 + static_cast<int>(mark * width / length), y, height, red);
  }
}
