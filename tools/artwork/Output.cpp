/*
 * Encodes a canvas or raw pixels completely in memory, then hands the bytes to one shared file
 * writer, so an encoder failure leaves the target path untouched. Paletted bitmaps pass through
 * several stages: pixels are reduced and counted, a palette is chosen from the counts, each
 * distinct colour is mapped to an index, and rows are packed from those indices. Deeper bitmaps
 * and JPEGs skip all of that and take rounded channel values straight from the canvas. No state is
 * kept between calls.
 */
#include "tools/artwork/Output.h"

#include <algorithm>
#include <cstdio>
#include <map>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {
// The ordering lets the colour serve as a std::map key; with no equality operator, two colours
// count as equal when neither is less than the other.
struct Colour8 {
  uint8_t r, g, b;
  bool operator<(const Colour8& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// Rounds before clamping, so 254.6 gives 255 and values outside 0..255 saturate instead of
// wrapping in the cast.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// The display keeps 5-6-5, so finer steps would only waste palette entries.
Colour8 Reduce(const Rgb& c) {
  uint8_t r = Channel(c.r) & 0xF8, g = Channel(c.g) & 0xFC, b = Channel(c.b) & 0xF8;
  // Copying the top bits into the cleared low bits keeps full white at 255: 0xF8 | 0xF8 >> 5 is
  // 0xFF. A red of 100 becomes 96 | 3 = 99, and reducing 99 again gives 99, so reduced colours are
  // stable.
  return Colour8{static_cast<uint8_t>(r | r >> 5), static_cast<uint8_t>(g | g >> 6),
                 static_cast<uint8_t>(b | b >> 5)};
}

struct Weighted {
  Colour8 c;
  size_t count;
};

// Median cut: split the box with the widest channel range at its weighted median.
std::vector<Colour8> MedianCut(std::vector<Weighted> colours, size_t maxColours) {
  std::vector<std::vector<Weighted>> boxes{std::move(colours)};
  auto range = [](const std::vector<Weighted>& box, int ch) {
    int lo = 255, hi = 0;
    for (auto& w : box) {
      int v = ch == 0 ? w.c.r : ch == 1 ? w.c.g : w.c.b;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  };
  while (boxes.size() < maxColours) {
    size_t best = 0;
    int bestRange = -1, bestChannel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // A box with one colour cannot be split.
      if (boxes[i].size() < 2) continue;
      for (int ch = 0; ch < 3; ++ch) {
        int r = range(boxes[i], ch);
        if (r > bestRange) {
          bestRange = r;
          best = i;
          bestChannel = ch;
        }
      }
    }
    // Every box is down to a single colour, so the palette may end up smaller than maxColours.
    if (bestRange <= 0) break;
    auto& box = boxes[best];
    std::sort(box.begin(), box.end(), [&](const Weighted& a, const Weighted& b) {
      return bestChannel == 0 ? a.c.r < b.c.r : bestChannel == 1 ? a.c.g < b.c.g : a.c.b < b.c.b;
    });
    size_t total = 0, half = 0, split = 1;
    for (auto& w : box) total += w.count;
    // Stopping before the last element keeps both halves non-empty, which the division by n below
    // relies on. Sorted counts 5, 1, 1 split after the first (5 * 2 >= 7); counts 1, 1, 5 never
    // reach half in the loop and split after the second.
    for (size_t i = 0; i + 1 < box.size(); ++i) {
      half += box[i].count;
      split = i + 1;
      if (half * 2 >= total) break;
    }
    std::vector<Weighted> upper(box.begin() + split, box.end());
    box.resize(split);
    boxes.push_back(std::move(upper));
  }
  std::vector<Colour8> palette;
  for (auto& box : boxes) {
    double r = 0, g = 0, b = 0, n = 0;
    for (auto& w : box) {
      r += w.c.r * double(w.count);
      g += w.c.g * double(w.count);
      b += w.c.b * double(w.count);
      n += w.count;
    }
    // The average falls between display steps, so it is reduced again; two boxes may then yield
    // the same entry.
    palette.push_back(Reduce(Rgb{float(r / n), float(g / n), float(b / n)}));
  }
  return palette;
}

// Squared distance with green weighted most and blue least. On a tie the lowest index wins; an
// empty palette gives 0.
size_t Nearest(const std::vector<Colour8>& palette, Colour8 c) {
  size_t best = 0;
  long bestD = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    long dr = long(palette[i].r) - c.r, dg = long(palette[i].g) - c.g, db = long(palette[i].b) - c.b;
    long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Little-endian byte order, as the bitmap format requires, whatever the host uses.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(v & 0xFF);
  o.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
}  // namespace

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so the file is closed even after a short write; it also
  // reports errors that surface only when buffered data is flushed.
  return std::fclose(f) == 0 && ok;
}

bool WriteBitmap(const std::string& path, const Canvas& canvas, int bpp) {
  const int w = canvas.W(), h = canvas.H();
  std::vector<Colour8> palette;
  std::vector<uint8_t> index(size_t(w) * h, 0);
  if (bpp <= 8) {
    std::map<Colour8, size_t> counts;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ++counts[Reduce(canvas.At(x, y))];
    size_t maxColours = size_t(1) << bpp;
    // The top-left colour keeps its exact value: fonts and skins use it as
    // their transparent colour.
    Colour8 key = Reduce(canvas.At(0, 0));
    // Both branches put the key first, so index 0 is the transparent colour.
    if (counts.size() <= maxColours) {
      palette.push_back(key);
      for (auto& e : counts)
        if (e.first < key || key < e.first) palette.push_back(e.first);
    } else {
      std::vector<Weighted> colours;
      for (auto& e : counts)
        if (e.first < key || key < e.first) colours.push_back({e.first, e.second});
      // One slot is held back for the key, which was left out of the colours so that it does not
      // pull any average towards itself.
      palette = MedianCut(colours, maxColours - 1);
      palette.insert(palette.begin(), key);
    }
    std::map<Colour8, uint8_t> lookup;
    for (auto& e : counts) {
      Colour8 c = e.first;
      bool isKey = !(c < key) && !(key < c);
      lookup[c] = static_cast<uint8_t>(isKey ? 0 : Nearest(palette, c));
      // An averaged entry can equal the key or lie further away than it, so the search is repeated
      // without entry 0; the 1 added makes up for the dropped entry.
      if (!isKey && lookup[c] == 0) {  // never let another colour turn transparent
        std::vector<Colour8> rest(palette.begin() + 1, palette.end());
        lookup[c] = static_cast<uint8_t>(1 + Nearest(rest, c));
      }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) index[size_t(y) * w + x] = lookup[Reduce(canvas.At(x, y))];
    // The header's colour count of 0 means a full table of 2^bpp entries, so unused ones are
    // filled with black.
    palette.resize(maxColours, Colour8{0, 0, 0});
  }
  // Rows are padded to a multiple of four bytes: 15 pixels at 4 bits are 60 bits, and (60 + 31) /
  // 32 * 4 gives 8 bytes.
  const uint32_t stride = (uint32_t(w) * bpp + 31) / 32 * 4;
  const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
  // File header, info header, then palette: 54 + 1024 = 1078 at 8 bits, 54 at 24 bits.
  const uint32_t offset = 14 + 40 + paletteBytes;
  std::vector<uint8_t> o;
  o.push_back('B');
  o.push_back('M');
  Put32(o, offset + stride * h);
  Put32(o, 0);
  Put32(o, offset);
  Put32(o, 40);
  Put32(o, uint32_t(w));
  // A positive height declares the rows bottom-up, which is why the pixel loop below runs from the
  // last row to the first.
  Put32(o, uint32_t(h));
  Put16(o, 1);
  Put16(o, uint32_t(bpp));
  Put32(o, 0);
  Put32(o, stride * h);
  Put32(o, 2835);
  Put32(o, 2835);
  Put32(o, 0);
  Put32(o, 0);
  for (auto& c : palette) {
    o.push_back(c.b);
    o.push_back(c.g);
    o.push_back(c.r);
    o.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    // Starts zeroed because 4-bit pixels are OR-ed in and the padding bytes are never written.
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const Rgb& c = canvas.At(x, y);
      switch (bpp) {
        // The left pixel of each pair takes the high four bits.
        case 4: row[x / 2] |= static_cast<uint8_t>((x & 1) ? index[size_t(y) * w + x] : index[size_t(y) * w + x] << 4); break;
        case 8: row[x] = index[size_t(y) * w + x]; break;
        // Every other depth is stored as three bytes, blue first, so 24 is the only further value
        // whose stride fits.
        default:
          row[3 * x] = Channel(c.b);
          row[3 * x + 1] = Channel(c.g);
          row[3 * x + 2] = Channel(c.r);
          break;
      }
    }
    o.insert(o.end(), row.begin(), row.end());
  }
  return WriteBytes(path, o);
}

bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < canvas.H(); ++y)
    for (int x = 0; x < canvas.W(); ++x) {
      rgb.push_back(Channel(canvas.At(x, y).r));
      rgb.push_back(Channel(canvas.At(x, y).g));
      rgb.push_back(Channel(canvas.At(x, y).b));
    }
  std::vector<uint8_t> out;
  // The encoder may deliver its output in several pieces, so each call appends.
  auto sink = [](void* context, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(context);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_jpg_to_func(sink, &out, canvas.W(), canvas.H(), 3, rgb.data(), quality)) return false;
  return WriteBytes(path, out);
}

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  auto sink = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  // The last argument is the row pitch: rows are tightly packed, and rgba must hold at least width
  // * height * 4 bytes, as its size is not checked here.
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) return false;
  return WriteBytes(path, out);
}
