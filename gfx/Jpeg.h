#pragma once
#include <cstddef>
#include <cstdint>

class CSurface;
class CDib;

// The largest picture the image decoder delivers; bigger ones are scaled
// down to fit, keeping their proportions.
constexpr int kJpegMaxWidth = 480;
constexpr int kJpegMaxHeight = 640;

// Decodes a JPEG held in memory into a 24-bit picture; false on any fault.
bool DecodeJpeg(const uint8_t* data, size_t size, CDib& dib);
// Decodes a JPEG held in memory into surface at the delivered size.
bool LoadJpegFromMemory(CSurface& surface, const uint8_t* data, size_t size);
// The "JPEG" resource called name, decoded straight from the program's image.
bool LoadJpegResource(CSurface& surface, const char* name);
