/*
 * Loads the interface fonts into a fixed array and decodes bitmaps on demand into two caches keyed
 * by resource name, one for plain pictures and one for those with a mask. The same name can sit in
 * both as separate surfaces. Callers get references into this shared storage.
 */
#include "ui/UiResources.h"

#include <map>
#include <memory>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/BitmapFont.h"
#include "gfx/Surface.h"

namespace {
struct FontSource {
  const char* name;
  bool marked;  // a strip whose top row marks the cells, without INFO metrics
};
// Indexed by UiFont, so the rows must stay in the enum's order.
constexpr FontSource kFontSources[static_cast<int>(UiFont::Count)] = {
    {"BUTTONFONT", false}, {"BUTTONFONT", false}, {"INFOFONT", false},
    {"DISPLAYFONT", false}, {"SMALL2", false},    {"MENUFONT", true},
};

CBitmapFont g_Fonts[static_cast<int>(UiFont::Count)];
std::map<std::string, std::unique_ptr<CSurface>> g_Bitmaps;
std::map<std::string, std::unique_ptr<CSurface>> g_MaskedBitmaps;
}  // namespace

bool LoadUiFonts() {
  bool all = true;
  for (int i = 0; i < static_cast<int>(UiFont::Count); ++i) {
    const FontSource& source = kFontSources[i];
    bool ok = source.marked ? g_Fonts[i].LoadMarkedFont(source.name) : g_Fonts[i].LoadInfoFont(source.name);
    // A failure is remembered but does not stop the loop, so the later fonts are still tried.
    all = all && ok;
  }
  return all;
}

CBitmapFont& GetUiFont(UiFont font) { return g_Fonts[static_cast<int>(font)]; }

CSurface& GetUiBitmap(const char* name) {
  auto found = g_Bitmaps.find(name);
  if (found != g_Bitmaps.end()) return *found->second;
  auto surface = std::make_unique<CSurface>();
  LoadBitmapResource(*surface, name);
  CSurface& result = *surface;
  // Stored whether or not decoding worked, so a failing name is not tried again until
  // FreeUiBitmaps. The map holds a pointer to the surface, so result stays valid as entries are
  // added.
  g_Bitmaps.emplace(name, std::move(surface));
  return result;
}

CSurface& GetUiMaskedBitmap(const char* name) {
  auto found = g_MaskedBitmaps.find(name);
  if (found != g_MaskedBitmaps.end()) return *found->second;
  auto surface = std::make_unique<CSurface>();
  // A picture whose mask cannot be made would draw nothing with a masked
  // blit anyway, so it is dropped rather than half kept.
  if (LoadBitmapResource(*surface, name) && !BuildMaskFromLowerHalf(*surface)) surface->Free();
  CSurface& result = *surface;
  g_MaskedBitmaps.emplace(name, std::move(surface));
  return result;
}

// Destroys the surfaces, so references handed out earlier must not be used afterwards.
void FreeUiBitmaps() {
  g_Bitmaps.clear();
  g_MaskedBitmaps.clear();
}
