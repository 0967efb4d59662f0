/*
 * Converts peaks to decibels and draws them as a segment bar or a needle. Both scales start from
 * the squared level, but the needle multiplies its logarithm by 20 instead of 10, so it moves
 * twice as many decibels for the same change. A peak of 0 is handled before the logarithm, which
 * would otherwise be minus infinity and have no int value.
 */
#include "screens/LevelMeter.h"

#include <cmath>

#include "gfx/Colour.h"
#include "gfx/Surface.h"

namespace {
constexpr float kFullScale = 3.0518509e-5f;  // 1 / 32767
constexpr int kSegmentGap = 2;
constexpr int kNeedleLength = 64;
constexpr double kNeedleOffsetDb = 32.0;
constexpr double kDegreesPerDb = 1.25;
constexpr int kSilentAngle = 225;
constexpr double kPi = 3.14159265358979323846;

struct Segment {
  int r, g, b;
  int thresholdDb;
};
// Ordered from the bottom up with rising thresholds, so the lit segments form one unbroken bar.
constexpr Segment kSegments[METER_SEGMENTS] = {
    {0, 255, 0, -96},   {64, 255, 0, -78},  {128, 255, 0, -60}, {192, 255, 0, -48}, {255, 255, 0, -36},
    {255, 255, 0, -30}, {255, 255, 0, -24}, {255, 255, 0, -18}, {255, 255, 0, -15}, {255, 192, 0, -12},
    {255, 128, 0, -9},  {255, 64, 0, -6},   {255, 0, 0, -3}};

// q^2 of a peak, in the single precision the levels are computed in.
float SquaredLevel(double peak) {
  const float q = static_cast<float>(peak) * kFullScale;
  return q * q;
}
}  // namespace

int ChannelMeterDecibels(int peak) {
  if (peak == 0) return METER_SILENT_DB;
  // The cast drops the fraction towards zero: a peak of 16384 is about -6.02 dB and gives -6.
  return static_cast<int>(10.0 * std::log10(SquaredLevel(peak)));
}

int LitSegments(int peak) {
  const int db = ChannelMeterDecibels(peak);
  int lit = 0;
  // The comparison is strict: silence at -96 lights nothing, and -6 dB lights 11 segments, leaving
  // out the one at -6.
  for (const Segment& segment : kSegments) lit += segment.thresholdDb < db;
  return lit;
}

void DrawChannelMeter(CSurface& surface, int x, int y, int width, int height, int peak) {
  const int db = ChannelMeterDecibels(peak);
  const int pitch = height + kSegmentGap;
  // The topmost segment starts 24 pixels below y: with y 96 and height 9, the bottom segment's top
  // is 252 and the highest one's is 120.
  const int bottomTop = y + (METER_SEGMENTS - 1) * pitch + 24;
  for (int s = 0; s < METER_SEGMENTS; ++s) {
    const Segment& segment = kSegments[s];
    const bool lit = segment.thresholdDb < db;
    const uint16_t colour = lit ? MakeColour(segment.r, segment.g, segment.b)
                                : MakeColour(segment.r / 2, segment.g / 2, segment.b / 2);
    const int top = bottomTop - s * pitch;
    surface.FillRect(x, top, x + width, top + height, colour);
  }
}

int NeedleDecibels(unsigned peak) {
  if (peak == 0) return METER_SILENT_DB;
  const int db = static_cast<int>(20.0 * std::log10(SquaredLevel(peak)) - kNeedleOffsetDb);
  // Peaks up to about 823 end at this floor, so the needle rests until the signal passes that.
  return db < METER_SILENT_DB ? METER_SILENT_DB : db;
}

int NeedleAngle(unsigned peak) {
  // Peak 16384 gives -44 dB: 52 * 1.25 = 65, and 225 + 65 = 290 degrees, just right of upright.
  return static_cast<int>((NeedleDecibels(peak) - METER_SILENT_DB) * kDegreesPerDb) + kSilentAngle;
}

void DrawNeedle(CSurface& surface, int pivotX, int pivotY, unsigned peak) {
  const double radians = NeedleAngle(peak) * kPi / 180.0;
  const int endX = pivotX + static_cast<int>(std::lround(kNeedleLength * std::cos(radians)));
  const int endY = pivotY + static_cast<int>(std::lround(kNeedleLength * std::sin(radians)));
  surface.DrawLine(pivotX, pivotY, endX, endY, MakeColour(0, 0, 0));
}
