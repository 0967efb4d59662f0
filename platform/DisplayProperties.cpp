/*
 * Supplies the geometry of the screen's frame buffer. QueryDisplayProperties builds the window's
 * fixed description, passes it through the per-model correction and stores the result in a shared
 * global, which holds zeros until then. DeviceCode returns 0 here, so the window's values pass
 * unchanged.
 */
#include "platform/DisplayProperties.h"

#include <cstring>

#include "platform/Window.h"

namespace {
constexpr int kDeviceIpaqH3800 = 1;
constexpr const char* kDeviceNames[] = {"Compaq iPAQ H3800", "Toshiba e310", "Toshiba e330",
                                        "Toshiba e740", "Toshiba e750"};

DisplayProperties g_Properties;

DisplayProperties WindowDeviceProperties() {
  DisplayProperties p;
  p.width = kScreenWidth;
  p.height = kScreenHeight;
  p.xPitch = 2;
  p.yPitch = kScreenWidth * 2;
  p.bitsPerPixel = 16;
  p.formatFlags = DISPLAY_FORMAT_565;
  return p;
}
}  // namespace

void QueryDisplayProperties() {
  g_Properties = CorrectDisplayProperties(WindowDeviceProperties(), DeviceCode());
}

const DisplayProperties& GetDisplayProperties() { return g_Properties; }

DisplayProperties CorrectDisplayProperties(const DisplayProperties& reported, int deviceCode) {
  // A negative xPitch with a positive yPitch already describes the turned buffer and is kept.
  if (deviceCode != kDeviceIpaqH3800 || (reported.xPitch < 0 && reported.yPitch >= 1)) return reported;
  // Its landscape frame buffer is addressed right to left: 240 x 320 seen upright.
  DisplayProperties p;
  p.width = 240;
  p.height = 320;
  // One pixel right steps back 640 bytes, a column of 320 two-byte pixels.
  p.xPitch = -640;
  p.yPitch = 2;
  p.bitsPerPixel = 16;
  p.formatFlags = DISPLAY_FORMAT_565 | DISPLAY_DIRECT | DISPLAY_LANDSCAPE;
  return p;
}

int DeviceCodeFromName(const char* oemInfo) {
  if (!oemInfo) return 0;
  // The code is the table index plus one, so the order of names matters: "Toshiba e330" at index 2
  // gives 3.
  for (size_t i = 0; i < sizeof(kDeviceNames) / sizeof(kDeviceNames[0]); ++i)
    if (std::strncmp(oemInfo, kDeviceNames[i], std::strlen(kDeviceNames[i])) == 0)
      return static_cast<int>(i) + 1;
  return 0;
}

// A desktop reports no handheld model and no handheld processor.
int DeviceCode() { return 0; }
int ProcessorFamily() { return 0; }
