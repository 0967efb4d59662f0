#pragma once

// The seven tick directions around a knob, k x 45 degrees for k = 1..7 with
// 0 degrees pointing down: the ring's gap is at the bottom.
constexpr int KNOB_TICK_COUNT = 7;

struct KnobTick {
  float sine;    // x step per pixel of radius
  float cosine;  // y step per pixel of radius (down is positive)
};

// Direction i = 0..KNOB_TICK_COUNT - 1 (k = i + 1). The cosines of 90 and
// 270 degrees are exactly 0, so those ticks stand on the knob's centre row.
const KnobTick& GetKnobTick(int i);
