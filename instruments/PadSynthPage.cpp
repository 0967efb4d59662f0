// The PadSynth's page and its harmonics view.
#include <algorithm>
#include <iterator>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "instruments/PadSynth.h"
#include "instruments/PageEdit.h"

namespace {

constexpr uint8_t BUTTON = PARAM_KIND_BUTTON;
constexpr uint8_t KNOB = PARAM_KIND_KNOB;
constexpr int HIDDEN_IDS[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
constexpr int TUNING_IDS[] = {7, 8, 17};
constexpr int TUNING_Y = 110;
constexpr int HARMONICS_LABEL_Y = 160;

// The harmonics view: one 4-pixel column per harmonic, 7 pixels apart.
constexpr int BAR_LEFT = 10;
// SetHarmonicAt repeats this layout in its own numbers: column k takes taps from x = 8 + 7k to 14
// + 7k, around the bar at 10 + 7k. Changing the pitch, top or rows here means changing it too.
constexpr int BAR_PITCH = 7;
constexpr int BAR_WIDTH = 4;
constexpr int BAR_TOP = 210;
constexpr int BAR_ROWS = 64;
constexpr int MARKER_TOP = 208;  // marker of amplitude 1.0
constexpr int MARKER_HEIGHT = 4;
constexpr int ZERO_MARK = 32;    // marker offset of amplitude 0

// The preview box: 80 points of one cycle, +-18 around its middle row.
constexpr int PREVIEW_LEFT = 140;
constexpr int PREVIEW_TOP = 166;
// Twice the preview's peak of 18, so a full-scale cycle spans the box from y 166 to 202.
constexpr int PREVIEW_BOX_HEIGHT = 36;

}  // namespace

// Runs in the constructor and again on each GetPage, so every step must be repeatable. The entries
// are edited in place; hidden ones stay in the array and keep their index.
void CPadSynth::BuildPage() {
  HideEntries(m_Params, SYNTH_PARAMS, HIDDEN_IDS, std::size(HIDDEN_IDS));
  MoveEntries(m_Params, SYNTH_PARAMS, TUNING_IDS, std::size(TUNING_IDS), TUNING_Y);
  FindEntry(m_Params, SYNTH_PARAMS, 100)->label = "PadSynth";
  FindEntry(m_Params, SYNTH_PARAMS, 101)->label = "Tuning";
  ParamDesc* harmonics = FindEntry(m_Params, SYNTH_PARAMS, 102);
  harmonics->label = "Harmonics";
  harmonics->y = HARMONICS_LABEL_Y;
  // The ids must match the cases in HandleEvent, and the ranges the limits in ClampSettings.
  // Values come from the members, so a rebuilt page shows the current settings.
  const ParamDesc added[PAD_PARAMS - SYNTH_PARAMS] = {
      PageEntry(60, BUTTON, 36, 4, 24, 184, 0, 1, static_cast<float>(m_Stretch), "Detune"),
      PageEntry(57, BUTTON, 32, 5, 56, 184, 0, 1, 0, "Reset"),
      PageEntry(61, KNOB, 160, 0, 148, 110, -3, 3, static_cast<float>(m_Octave), "Octave"),
      PageEntry(58, KNOB, 32, 0, 148, 34, 1, 256, m_Bandwidth, "Bandwidth"),
      PageEntry(59, KNOB, 32, 0, 206, 34, 0, 1, m_BwScale, "Scale"),
  };
  CopyEntries(m_Params + SYNTH_PARAMS, added, PAD_PARAMS - SYNTH_PARAMS);
  m_ParamCount = PAD_PARAMS;
}

bool CPadSynth::GetPage(ParamDesc** first, int* count) {
  m_Name = "PadSynth";
  BuildPage();
  *first = m_Params;
  *count = PAD_PARAMS;
  return true;
}

void CPadSynth::DrawHarmonics(CSurface* surface) {
  if (!surface || surface->IsEmpty()) return;
  const uint16_t black = MakeColour(0, 0, 0);
  const uint16_t marker = MakeColour(255, 128, 128);
  const uint16_t white = MakeColour(255, 255, 255);
  for (int k = 0; k < PAD_HARMONICS; ++k) {
    const int x = BAR_LEFT + BAR_PITCH * k;
    surface->FillRect(x, BAR_TOP, x + BAR_WIDTH, BAR_TOP + BAR_ROWS, black);
    // Amplitude 1.0 gives 0, 0 gives 32 and -1.0 gives 64. The cast truncates, so 0.01 gives 31
    // and is drawn as a marker, while -0.01 still gives 32 and is white.
    const int v = static_cast<int>(ZERO_MARK - ZERO_MARK * m_Harmonic[k + 1]);
    surface->FillRect(x, MARKER_TOP + v, x + BAR_WIDTH, MARKER_TOP + v + MARKER_HEIGHT,
                      v == ZERO_MARK ? white : marker);
  }
  const int right = PREVIEW_LEFT + PAD_PREVIEW_POINTS + 1;
  const int bottom = PREVIEW_TOP + PREVIEW_BOX_HEIGHT;
  surface->FillRect(PREVIEW_LEFT, PREVIEW_TOP, right + 1, bottom + 1, MakeColour(0, 48, 48));
  surface->FrameRect(PREVIEW_LEFT, PREVIEW_TOP, right, bottom, black);
  const int middle = PREVIEW_TOP + PREVIEW_BOX_HEIGHT / 2;
  const uint16_t cyan = MakeColour(0, 255, 255);
  // Each segment joins point i - 1 to point i, hence the start at 1. The last one ends at x 220,
  // one pixel inside the frame's right edge.
  for (int i = 1; i < PAD_PREVIEW_POINTS; ++i) {
    surface->DrawLine(PREVIEW_LEFT + i, middle - m_Preview[i - 1], PREVIEW_LEFT + 1 + i, middle - m_Preview[i],
                      cyan);
  }
}
