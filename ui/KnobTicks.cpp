/*
 * Computes the tick directions once, on the first GetKnobTick call, and clamps an index out of
 * range to the nearest tick.
 */
#include "ui/KnobTicks.h"

#include <cmath>

namespace {
struct KnobTickTable {
  KnobTickTable() {
    const double degree = 3.14159265358979323846 / 180.0;
    for (int i = 0; i < KNOB_TICK_COUNT; ++i) {
      int angle = (i + 1) * 45;
      ticks[i].sine = static_cast<float>(std::sin(angle * degree));
      // With a rounded pi, std::cos gives a tiny non-zero result at these angles.
      ticks[i].cosine = (angle == 90 || angle == 270) ? 0.0f : static_cast<float>(std::cos(angle * degree));
    }
  }
  KnobTick ticks[KNOB_TICK_COUNT];
};
}  // namespace

const KnobTick& GetKnobTick(int i) {
  static const KnobTickTable table;
  if (i < 0) i = 0;
  if (i >= KNOB_TICK_COUNT) i = KNOB_TICK_COUNT - 1;
  return table.ticks[i];
}
