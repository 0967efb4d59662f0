#pragma once
#include <cstddef>
#include <cstdint>

class CWidget;
class CWidgetList;

// Flags shared by page owners and the page builder.
constexpr uint16_t PARAM_CONTROLLER = 0x40;     // offered as a controller lane
constexpr uint16_t PARAM_INTEGER = 0x80;        // whole value, shown with "%d"
constexpr uint16_t PARAM_TWO_DECIMALS = 0x200;  // shown with "%.2f"
constexpr uint16_t CONTROLLER_EVENT = 0x8000;   // a value replayed from a controller lane

// Widget kinds a descriptor can ask for.
constexpr uint8_t PARAM_KIND_KNOB = 1;
constexpr uint8_t PARAM_KIND_SLIDER = 2;
constexpr uint8_t PARAM_KIND_BUTTON = 3;
constexpr uint8_t PARAM_KIND_LABEL = 4;

// One editable setting of a page owner, from which the page builder makes a widget.
struct ParamDesc {
  uint8_t id;       // the owner's parameter id; 0 for the page frame
  uint8_t page;     // sub-page that shows it; 255 = every sub-page
  uint8_t kind;     // PARAM_KIND_*
  uint16_t flags;   // widget flags plus PARAM_CONTROLLER
  uint16_t extra;   // slider length (0 = 120) or button style column
  int32_t x, y;     // anchor; y relative to the page's vertical offset
  float minimum, maximum;
  float value;      // kept current by the owner whenever the setting changes
  const char* label;
};

// Root of everything whose settings can be edited on a page or replayed
// from a controller lane.
class CPageOwner {
public:
  virtual ~CPageOwner() = default;

  // A bound widget changed (or a button was released), or a controller value
  // is replayed. False makes a button restore its previous value.
  virtual bool HandleEvent(CWidget* widget) {
    (void)widget;
    return false;
  }
  // Hands out the descriptor array; false or a count of 0 means no page.
  virtual bool GetPage(ParamDesc** first, int* count) {
    (void)first;
    (void)count;
    return false;
  }
  virtual void BindWidget(CWidgetList* list, CWidget* widget) {
    (void)list;
    (void)widget;
  }

  const char* m_Name = "Unknown";
  const char* m_GroupLabel = "Group";
};

// A descriptor's value is written by whichever thread applies a change (a
// replayed controller value arrives on the mixing thread) and read by the
// page on the main thread, so it is accessed as a relaxed atomic word.
inline void StoreParamValue(ParamDesc* desc, float value) {
  __atomic_store(&desc->value, &value, __ATOMIC_RELAXED);
}
inline float LoadParamValue(const ParamDesc* desc) {
  float value;
  __atomic_load(&desc->value, &value, __ATOMIC_RELAXED);
  return value;
}

// A widget value as a whole number, truncated toward zero; NaN gives 0 and
// values beyond the int range give its ends (a plain cast would be undefined).
inline int ParamValueToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(value);
}

// A descriptor from the fields of a page table, in their order.
inline ParamDesc MakeParamDesc(int id, int page, uint8_t kind, uint16_t flags, uint16_t extra, int x, int y,
                               float minimum, float maximum, float value, const char* label) {
  return ParamDesc{static_cast<uint8_t>(id), static_cast<uint8_t>(page), kind, flags, extra, x, y,
                   minimum, maximum, value, label};
}

// The first descriptor of the owner's page with the given id, or null.
ParamDesc* FindParam(CPageOwner* owner, int id);

// The text that shows a parameter value with the given flags:
// "%d" (truncated) for PARAM_INTEGER, else "%.2f" for PARAM_TWO_DECIMALS, else "%.1f".
void FormatParamValue(char* buffer, size_t size, float value, uint16_t flags);
