#pragma once
#include <cstdint>

#include "ui/PageOwner.h"

// Flags of the page frame (a label descriptor): the title style, and the
// panel flag by which stacked effect pages are spaced.
constexpr uint16_t FRAME_TITLE = 0x1;
constexpr uint16_t FRAME_PANEL = 0x2;
// Button flags: a radio button, the first of a radio group, the small sheet.
constexpr uint16_t BUTTON_RADIO = 0x1;
constexpr uint16_t BUTTON_GROUP = 0x2;
constexpr uint16_t BUTTON_SMALL = 0x20;

// Every effect page starts with this frame at (10, 10), labelled with the title.
inline ParamDesc EffectFrame(const char* title) {
  return ParamDesc{0, 0, PARAM_KIND_LABEL, FRAME_TITLE | FRAME_PANEL, 0, 10, 10, 0.0f, 0.0f, 0.0f, title};
}

inline ParamDesc EffectKnob(uint8_t id, const char* label, uint16_t flags, int x, int y,
                            float minimum, float maximum, float value) {
  return ParamDesc{id, 0, PARAM_KIND_KNOB, flags, 0, x, y, minimum, maximum, value, label};
}

// Buttons of the effect pages switch between 0 and 1.
inline ParamDesc EffectButton(uint8_t id, const char* label, uint16_t flags, uint16_t style,
                              int x, int y, float value) {
  return ParamDesc{id, 0, PARAM_KIND_BUTTON, flags, style, x, y, 0.0f, 1.0f, value, label};
}

// Writes a parameter's applied value back into its descriptor. Page changes
// (main thread) and controller replays (mixing thread) both write it, so the
// store is atomic.
inline void SetParamValue(ParamDesc& desc, float value) {
  __atomic_store(&desc.value, &value, __ATOMIC_RELAXED);
}
