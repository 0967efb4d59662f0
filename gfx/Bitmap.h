#pragma once
#include <cstddef>
#include <cstdint>

class CSurface;

// Bitmap resources: a 40-byte information header (after a file header when
// the resource is a whole .bmp file), the
// palette (blue, green, red, unused per entry), then the rows bottom row
// first, each padded to 4 bytes. 4- and 8-bit palettised and 24- and 32-bit
// true-colour bitmaps are decoded into the display's pixel format.

// Decodes the bytes of a bitmap into surface, resized to the bitmap's size.
// Every size and offset is checked against the length; a bitmap that does not
// hold what its header claims fails and leaves the surface empty. Palette
// indexes past the palette draw black.
bool DecodeBitmap(CSurface& surface, const uint8_t* data, size_t size);
// The BITMAP resource called name.
bool LoadBitmapResource(CSurface& surface, const char* name);

// For skins stored as picture over opacity mask: the surface keeps the upper
// half as its picture and gets an m_Mask from the grey levels of the lower
// half (white opaque). False, leaving the surface without a mask, when it is
// too small to halve or the mask cannot be allocated.
bool BuildMaskFromLowerHalf(CSurface& surface);
