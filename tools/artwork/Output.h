#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artwork/Canvas.h"

// Writes a canvas as a bitmap resource of the given depth (4 and 8 bits get
// a palette of the picture's colours, reduced by median cut when there are
// more than fit), as a baseline JPEG, or as raw bytes.
bool WriteBitmap(const std::string& path, const Canvas& canvas, int bitsPerPixel);
bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality);
// Straight (not premultiplied) RGBA, four bytes a pixel, as a PNG file.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
