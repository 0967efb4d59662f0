/*
 * Turns the engine's mixing time and the system's memory load into two rows of text and segments,
 * with a drop-out count above them. ReadResources takes the readings and DrawResourceMeters paints
 * what it is given, so drawing queries neither the engine nor the system.
 */
#include "screens/ResourceMeters.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioEngine.h"
#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/SystemMemory.h"
#include "ui/UiResources.h"

namespace {
constexpr int kSegments = 13;
constexpr int kBoxLeft = 10, kBoxRight = 230;
// The last of the 13 segments starts at 16 + 16 * 12 = 208 and ends at 222, inside the box's right
// edge of 230.
constexpr int kSegmentLeft = 16, kSegmentPitch = 16, kSegmentWidth = 14, kSegmentHeight = 5;

struct MeterRow {
  int boxTop, boxBottom, textY, segmentTop;
};
constexpr MeterRow kMemoryRow{220, 243, 222, 235};
// The same layout as the memory row, 30 pixels lower.
constexpr MeterRow kCpuRow{250, 273, 252, 265};
constexpr int kDropOutRight = 230, kDropOutY = 204;

// The channel meter's segment colours, from the quietest up.
constexpr int kSegmentColours[kSegments][3] = {
    {0, 255, 0},   {64, 255, 0},  {128, 255, 0}, {192, 255, 0}, {255, 255, 0}, {255, 255, 0}, {255, 255, 0},
    {255, 255, 0}, {255, 255, 0}, {255, 192, 0}, {255, 128, 0}, {255, 64, 0},  {255, 0, 0}};

void DrawRow(CSurface& surface, const MeterRow& row, const char* text, int lit) {
  surface.FillRect(kBoxLeft, row.boxTop, kBoxRight, row.boxBottom, MakeColour(0, 0, 0));
  GetUiFont(UiFont::Small2).DrawText(surface, -1, row.textY, text, MakeColour(255, 255, 255), BLIT_STENCIL);
  for (int i = 0; i < kSegments; ++i) {
    const int* rgb = kSegmentColours[i];
    const int shift = i < lit ? 0 : 1;  // unlit segments at half brightness
    const int x = kSegmentLeft + kSegmentPitch * i;
    surface.FillRect(x, row.segmentTop, x + kSegmentWidth, row.segmentTop + kSegmentHeight,
                     MakeColour(rgb[0] >> shift, rgb[1] >> shift, rgb[2] >> shift));
  }
}
}  // namespace

// The fraction is dropped before clamping: 1.25 ms gives 62.5 and shows 62, while 3 ms gives 150
// and shows 100.
int CpuPercent(double renderMs) { return std::clamp(static_cast<int>(50.0 * renderMs), 0, 100); }

// Rounds down as well: 1.5 ms gives 9.75 and lights 9 segments.
int CpuSegments(double renderMs) { return std::clamp(static_cast<int>(renderMs * 6.5), 0, kSegments); }

int MemorySegments(int loadPercent) { return std::clamp(static_cast<int>(loadPercent * 0.12987), 0, kSegments); }

void DrawResourceMeters(CSurface& surface, const ResourceReadings& readings) {
  // The longest text is the drop-out line: 10 characters, up to 20 digits for a 64-bit count and
  // the terminator make 31 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "Memory Load %d%%", readings.memoryLoad);
  DrawRow(surface, kMemoryRow, text, MemorySegments(readings.memoryLoad));
  std::snprintf(text, sizeof text, "CPU Usage %d%%", CpuPercent(readings.renderMs));
  DrawRow(surface, kCpuRow, text, CpuSegments(readings.renderMs));
  std::snprintf(text, sizeof text, "Drop-Outs %llu", readings.dropOuts);
  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  // Subtracting the text's width keeps the right end fixed, so a longer count grows to the left.
  font.DrawText(surface, kDropOutRight - font.TextWidth(text), kDropOutY, text, MakeColour(255, 255, 255), BLIT_STENCIL);
}

ResourceReadings ReadResources() {
  ResourceReadings readings;
  readings.renderMs = g_Engine.GetMixingTime();
  readings.dropOuts = g_Engine.DropOutCount();
  MemoryStatus memory;
  // When the query fails, memoryLoad keeps its initial 0 and the row shows no lit segment.
  if (QueryMemoryStatus(&memory)) readings.memoryLoad = static_cast<int>(memory.loadPercent);
  return readings;
}
