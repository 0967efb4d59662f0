#pragma once

class CSurface;

// The bitmaps the widgets draw with, in their loading order.
enum class WidgetSkin {
  SmallButtons,  // "SMALLBUTTONS": 12 columns, on above / off below
  Lights,        // "LIGHTS": 3 columns, on above / off below
  Slider,        // "SLIDER": vertical scale thumb
  Slider2,       // "SLIDER2": horizontal scale thumb
  Separator,     // "SEPERATOR": full-width rule, masked
  Knob,          // "KNOBC": film strip of square frames, masked
  VKnob,         // "VKNOB": vertical scroll-bar thumb
  HKnob,         // "HKNOB": horizontal scroll-bar thumb
  Count
};

// Loads the skins in their order. One that fails (other than the separator,
// which is decoration) leaves it and the ones after it empty; true when all
// loaded. Main thread; the first GetWidgetSkin does it when start-up did not.
bool LoadWidgetSkins();
// The skin, or an empty surface when it failed to load (widgets then draw
// nothing of it). Main thread only.
CSurface& GetWidgetSkin(WidgetSkin skin);
