/*
 * Turns uncompressed bitmap bytes into a surface's 16-bit pixels, and can split a decoded picture
 * into image and opacity mask. LoadBitmapResource finds the bytes and hands them to DecodeBitmap,
 * where ReadHeader validates and measures them before DecodeRows touches a pixel. DecodeRows has
 * no bounds checks of its own, so it depends on that order. Colours pass through MakeColour, so
 * the pixel format must be set before decoding, and BuildMaskFromLowerHalf needs the same format
 * still in force because it splits those pixels again.
 */
#include "gfx/Bitmap.h"

#include <new>

#include "gfx/Colour.h"
#include "platform/Resources.h"
#include "gfx/Surface.h"
#include "platform/BinaryFile.h"

namespace {
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;
constexpr int kMaxSide = 16384;  // far beyond any resource; keeps sizes in int range

struct BitmapHeader {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  uint32_t paletteSize = 0;  // entries
  size_t rowBytes = 0;
  size_t pixelOffset = 0;
};

// Palette entries by the header's rule: colours used when given, else by depth.
uint32_t PaletteSize(uint32_t headerSize, uint32_t coloursUsed, int bitsPerPixel) {
  if (headerSize == kInfoHeaderSize && coloursUsed != 0) return coloursUsed;
  switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool ReadHeader(const uint8_t* data, size_t size, BitmapHeader* h) {
  if (!data || size < kInfoHeaderSize) return false;
  uint32_t headerSize = GetU32(data);
  int32_t width = static_cast<int32_t>(GetU32(data + 4));
  int32_t height = static_cast<int32_t>(GetU32(data + 8));
  int bpp = GetU16(data + 14);
  uint32_t compression = GetU32(data + 16);
  uint32_t coloursUsed = GetU32(data + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size || compression != 0) return false;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  uint32_t palette = PaletteSize(headerSize, coloursUsed, bpp);
  if (palette > 256 || (bpp <= 8 && palette == 0)) return false;
  h->width = width;
  h->height = height;
  h->bitsPerPixel = bpp;
  h->paletteSize = palette;
  // Rounds the row's bits up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, so 16 bytes.
  h->rowBytes = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  h->pixelOffset = kInfoHeaderSize + 4 * static_cast<size_t>(palette);
  // DecodeRows reads up to this end without further checks; extra bytes beyond it are accepted and
  // ignored.
  uint64_t needed = h->pixelOffset + static_cast<uint64_t>(h->rowBytes) * static_cast<uint64_t>(height);
  return needed <= size;
}

void DecodeRows(CSurface& surface, const uint8_t* data, const BitmapHeader& h) {
  uint16_t palette[256];
  uint16_t black = MakeColour(0, 0, 0);
  for (uint32_t i = 0; i < 256; ++i) {
    // Filling all 256 entries gives every 8-bit index a defined colour, so the pixel loop needs no
    // test.
    if (i >= h.paletteSize) {
      palette[i] = black;
      continue;
    }
    const uint8_t* e = data + kInfoHeaderSize + 4 * i;
    palette[i] = MakeColour(e[2], e[1], e[0]);
  }
  const uint8_t* pixels = data + h.pixelOffset;
  for (int i = 0; i < h.height; ++i) {
    // Stored rows run upwards: with a height of 3, surface row 0 comes from stored row 2.
    const uint8_t* row = pixels + static_cast<size_t>(h.height - 1 - i) * h.rowBytes;
    uint16_t* out = surface.m_Pixels + static_cast<size_t>(i) * h.width;
    for (int j = 0; j < h.width; ++j) {
      switch (h.bitsPerPixel) {
        // The high four bits are the left pixel: j = 0 takes row[0] >> 4 and j = 1 takes row[0] &
        // 0x0F.
        case 4: out[j] = palette[(j & 1) ? (row[j / 2] & 0x0F) : (row[j / 2] >> 4)]; break;
        case 8: out[j] = palette[row[j]]; break;
        case 24: out[j] = MakeColour(row[3 * j + 2], row[3 * j + 1], row[3 * j]); break;
        default: out[j] = MakeColour(row[4 * j + 2], row[4 * j + 1], row[4 * j]); break;
      }
    }
  }
}
}  // namespace

bool DecodeBitmap(CSurface& surface, const uint8_t* data, size_t size) {
  // Emptied before any check, so a rejected header leaves no earlier picture behind.
  surface.Free();
  // A stored .bmp file carries a file header before the information header;
  // an information header never starts with "BM" (it would claim a size of
  // 19778 bytes), so the two cannot be confused.
  if (data && size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
    data += kFileHeaderSize;
    size -= kFileHeaderSize;
  }
  BitmapHeader header;
  if (!ReadHeader(data, size, &header)) return false;
  if (!surface.Create(header.width, header.height)) return false;
  DecodeRows(surface, data, header);
  return true;
}

bool LoadBitmapResource(CSurface& surface, const char* name) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!name || !FindResource("BITMAP", name, &data, &size)) {
    surface.Free();
    return false;
  }
  return DecodeBitmap(surface, data, size);
}

// Call this once per decoded picture: m_Height is halved in place, so a second call would cut the
// picture again. The height is already halved when the mask allocation fails.
bool BuildMaskFromLowerHalf(CSurface& surface) {
  if (!surface.m_Pixels || surface.m_Height < 2) return false;
  delete[] surface.m_Mask;
  surface.m_Mask = nullptr;
  int half = surface.m_Height / 2;
  surface.m_Height = half;  // the buffer keeps its allocation; the upper half is the picture
  size_t count = static_cast<size_t>(surface.m_Width) * half;
  surface.m_Mask = new (std::nothrow) uint8_t[count]();
  if (!surface.m_Mask) return false;
  // The mask picture begins at row half. An odd height leaves its last row unused: 5 rows give
  // half = 2, picture rows 0 and 1, mask rows 2 and 3.
  const uint16_t* lower = surface.m_Pixels + count;
  for (size_t i = 0; i < count; ++i) {
    int r, g, b;
    SplitColour(lower[i], &r, &g, &b);
    // The weights add up to 1, so the result fits a byte, and the fraction is dropped: pure green
    // in 5-6-5 splits to 0, 252, 0 and gives 147.
    surface.m_Mask[i] = static_cast<uint8_t>(static_cast<unsigned>(0.114 * b + 0.587 * g + 0.299 * r));
  }
  return true;
}
