#include "ui/WidgetSkins.h"

#include "gfx/Surface.h"
#include "ui/UiResources.h"

namespace {
struct SkinSource {
  const char* name;
  bool masked;    // picture over opacity mask
  bool optional;  // a failure does not stop the ones after it
};
constexpr SkinSource kSkins[static_cast<int>(WidgetSkin::Count)] = {
    {"SMALLBUTTONS", false, false}, {"LIGHTS", false, false}, {"SLIDER", false, false},
    {"SLIDER2", false, false},      {"SEPERATOR", true, true}, {"KNOBC", true, false},
    {"VKNOB", false, false},        {"HKNOB", false, false},
};

// Skins before this index loaded (or may be fetched again after
// FreeUiBitmaps); -1 until LoadWidgetSkins ran.
int g_Available = -1;

CSurface& Fetch(const SkinSource& source) {
  CSurface& skin = source.masked ? GetUiMaskedBitmap(source.name) : GetUiBitmap(source.name);
  // The thumbs' corners are their top-left colour and are keyed out.
  if (!skin.IsEmpty()) skin.m_ColourKey = skin.GetPixel(0, 0);
  return skin;
}
}  // namespace

bool LoadWidgetSkins() {
  g_Available = static_cast<int>(WidgetSkin::Count);
  for (int i = 0; i < static_cast<int>(WidgetSkin::Count); ++i) {
    if (Fetch(kSkins[i]).IsEmpty() && !kSkins[i].optional) {
      g_Available = i;
      return false;
    }
  }
  return true;
}

CSurface& GetWidgetSkin(WidgetSkin skin) {
  static CSurface empty;
  if (g_Available < 0) LoadWidgetSkins();
  int index = static_cast<int>(skin);
  if (index < 0 || index >= g_Available) return empty;
  return Fetch(kSkins[index]);
}
