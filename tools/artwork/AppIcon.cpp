/*
 * Paints one mark, a ring with a tail and a wave on a rounded plate, once per icon size and
 * flattens each painting to RGBA bytes. PaintIcon fills a colour canvas and a separate coverage
 * array, and Rgba interleaves the two for the writers. A failed write does not stop the run; it
 * only turns the final result false.
 */
#include "tools/artwork/AppIcon.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Output.h"
#include "tools/artwork/Style.h"


using namespace style;

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kDesign = 256.0f;  // the icon is drawn on a 256-pixel grid, scaled
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 64;

struct Picture {
  Canvas colour;
  // Row by row, size x size entries from 0 to 1, matching the canvas pixel for pixel.
  std::vector<float> alpha;
};

// The plate's outline: a rounded square that leaves the theme's margin.
Sdf Plate(float k) { return RoundBox(16 * k, 16 * k, 240 * k, 240 * k, 52 * k); }

// Strokes never get thinner than a pixel, so that the small sizes still show the mark.
float Stroke(float designWidth, float k) { return std::max(designWidth * k, 0.75f); }

Picture PaintIcon(int size) {
  // At size 16, k is 0.0625: the ring's stroke of 11 scales to 0.69 and Stroke raises it to 0.75.
  const float k = size / kDesign;
  Picture p{Canvas(size, size), std::vector<float>(size_t(size) * size, 0.0f)};
  Canvas& c = p.colour;
  const Sdf plate = Plate(k);
  c.Shape(0, 0, size, size, plate, VGradient(16 * k, 240 * k, MakeRgb(44, 64, 98), MakeRgb(14, 18, 30)));
  const float cx = 120 * k, cy = 118 * k;
  c.Shape(0, 0, size, size, Ring(cx, cy, 66 * k, Stroke(11, k)),
          VGradient(cy - 76 * k, cy + 76 * k, MakeRgb(170, 210, 255), kAccent));
  c.Shape(0, 0, size, size, Segment(cx + 50 * k, cy + 50 * k, cx + 96 * k, cy + 96 * k, Stroke(12, k)),
          VGradient(cy + 50 * k, cy + 100 * k, kAccentLight, kAccent));
  // Distance to the wave is the nearest of 209 sampled points; the cosine tapers the sine towards
  // both ends.
  c.Shape(0, 0, size, size, [=](float x, float y) {
    float best = 1e9f;
    for (float t = -52; t <= 52; t += 0.5f) {
      float wy = cy - 26 * k * std::sin(t / 52 * 2 * kPi) * std::cos(t / 104 * kPi);
      best = std::min(best, std::hypot(x - (cx + t * k), y - wy));
    }
    return best - Stroke(6, k);
  }, kWhite);
  // Only the plate sets opacity, so paint beyond its outline stays invisible. A pixel centre
  // exactly on the outline gets 0.5.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      p.alpha[size_t(y) * size + x] = std::clamp(0.5f - plate(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
  return p;
}

std::vector<uint8_t> Rgba(const Picture& p) {
  std::vector<uint8_t> bytes;
  const Canvas& c = p.colour;
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      const Rgb& px = c.At(x, y);
      // Clamping comes before the cast, which would otherwise wrap values above 255.
      for (float v : {px.r, px.g, px.b, p.alpha[size_t(y) * c.W() + x] * 255.0f})
        bytes.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
    }
  return bytes;
}

void MakeFolders(const std::string& path) {
  // Starting at 1 skips an absolute path's leading slash; "a/b/c" makes "a", "a/b", then the whole
  // path below.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}
}  // namespace

bool MakeAppIcons(const std::string& resourceRoot, const std::string& desktopRoot) {
  bool ok = true;
  for (int size : kSizes) {
    const std::string folder =
        desktopRoot + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    MakeFolders(folder);
    const std::vector<uint8_t> rgba = Rgba(PaintIcon(size));
    // The write stands left of && so that it runs even after an earlier failure.
    ok = WritePngRgba(folder + "/quavrion.png", size, size, rgba) && ok;
  }
  MakeFolders(resourceRoot + "/ICON");
  ok = WriteBytes(resourceRoot + "/ICON/QUAVRION.rgba", Rgba(PaintIcon(kWindowIconSize))) && ok;
  return ok;
}
