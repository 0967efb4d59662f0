#pragma once
#include <cstdint>

// Format flags of the display properties.
constexpr uint32_t DISPLAY_FORMAT_565 = 0x80;
constexpr uint32_t DISPLAY_FORMAT_555 = 0x40;
constexpr uint32_t DISPLAY_DIRECT = 0x20;
constexpr uint32_t DISPLAY_LANDSCAPE = 0x08;

// What the display reports about itself; pitches are the bytes between
// horizontally and vertically adjacent pixels of its frame buffer.
struct DisplayProperties {
  int width = 0;
  int height = 0;
  int xPitch = 0;
  int yPitch = 0;
  int bitsPerPixel = 0;
  uint32_t formatFlags = 0;
};

// Reads the display's properties once at start-up (this build's one device:
// a 240 x 320 portrait window in 16-bit 5-6-5) and keeps them.
void QueryDisplayProperties();
const DisplayProperties& GetDisplayProperties();
// The one handheld model known to misreport its geometry gets its real one.
DisplayProperties CorrectDisplayProperties(const DisplayProperties& reported, int deviceCode);

// Device model (1..5 for the handhelds that need special handling) and
// processor family (1 StrongARM, 2 XScale, 3 ARM920T); 0 for anything else,
// which is every desktop.
int DeviceCode();
int ProcessorFamily();
// The model code for a platform information string, by its beginning.
int DeviceCodeFromName(const char* oemInfo);
