/*
 * Turns JPEG bytes into a 16-bit surface by way of a temporary 24-bit picture. LoadJpegResource
 * finds the bytes and passes them to LoadJpegFromMemory, which has DecodeJpeg fill a CDib and then
 * copies that into a surface of the same size. DecodeJpeg shrinks only what exceeds the size
 * limits.
 */
#include "gfx/Jpeg.h"

#include <algorithm>
#include <climits>

#include "gfx/Dib.h"
#include "platform/Resources.h"
#include "gfx/Surface.h"

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 2048  // refuses pictures whose decode would be huge
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {
constexpr int kRgb = 3;

// Nearest-pixel scaling of the decoded picture into the delivered size.
void ScaleInto(const unsigned char* rgb, int w, int h, CDib& dib) {
  for (int i = 0; i < dib.m_Height; ++i) {
    // Integer division rounds down, so sy stays below h: with 640 rows shrunk to 320, row 319
    // reads row 638.
    int sy = static_cast<int>(static_cast<int64_t>(i) * h / dib.m_Height);
    uint8_t* out = dib.Row(i);
    for (int j = 0; j < dib.m_Width; ++j) {
      int sx = static_cast<int>(static_cast<int64_t>(j) * w / dib.m_Width);
      const unsigned char* p = rgb + (static_cast<size_t>(sy) * w + sx) * kRgb;
      out[3 * j] = p[2];
      out[3 * j + 1] = p[1];
      out[3 * j + 2] = p[0];
    }
  }
}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, CDib& dib) {
  // stb_image takes the length as an int, so a larger size is refused before the cast.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, kRgb);
  if (!rgb) return false;
  int outW = w, outH = h;
  if (outW > kJpegMaxWidth || outH > kJpegMaxHeight) {
    // The tighter limit rules both axes: 960 x 640 gives min(0.5, 1.0), so 480 x 320.
    double scale = std::min(static_cast<double>(kJpegMaxWidth) / w, static_cast<double>(kJpegMaxHeight) / h);
    outW = std::max(1, static_cast<int>(w * scale));
    // A thin picture can truncate to 0, which Create refuses: 2000 x 3 scales by 0.24 to a height
    // of 0.72, raised to 1.
    outH = std::max(1, static_cast<int>(h * scale));
  }
  bool ok = dib.Create(outW, outH);
  if (ok) ScaleInto(rgb, w, h, dib);
  stbi_image_free(rgb);
  return ok;
}

bool LoadJpegFromMemory(CSurface& surface, const uint8_t* data, size_t size) {
  CDib dib;
  if (!DecodeJpeg(data, size, dib)) return false;
  // Reached only after a good decode, so a bad JPEG leaves the surface's old picture in place.
  if (!surface.Create(dib.m_Width, dib.m_Height)) return false;
  return dib.ToSurface(surface, 0, 0);
}

bool LoadJpegResource(CSurface& surface, const char* name) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!name || !FindResource("JPEG", name, &data, &size)) return false;
  return LoadJpegFromMemory(surface, data, size);
}
