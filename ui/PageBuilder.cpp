#include "ui/PageBuilder.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Knob.h"
#include "ui/Label.h"
#include "ui/PageOwner.h"
#include "ui/Slider.h"
#include "ui/WidgetList.h"

namespace {
constexpr uint8_t EVERY_PAGE = 255;
constexpr int kButtonColumns = 3;  // of "LIGHTS", the sheet every built button starts with

// The widgets are never freed: owners may hold on to the ones they were bound to.
struct PagePools {
  CKnob knobs[PAGE_POOL_KNOBS];
  CSlider sliders[PAGE_POOL_SLIDERS];
  CButton buttons[PAGE_POOL_BUTTONS];
  CLabel labels[PAGE_POOL_LABELS];
  CWidgetList list;
};

PagePools& Pools() {
  static PagePools* pools = new PagePools;
  return *pools;
}

// Where the next page goes when it is stacked on what the list holds.
int OffsetBelow(CWidgetList& list) {
  int panels = 0;
  int lowest = 0;
  for (int i = 0; i < list.Count(); ++i) {
    CWidget* widget = list.At(i);
    if (widget->Kind() == PARAM_KIND_LABEL && (widget->m_Flags & WIDGET_PANEL)) ++panels;
    lowest = std::max(lowest, widget->m_Bottom);
  }
  if (panels > 0) return PAGE_PANEL_HEIGHT * panels;
  return lowest != 0 ? lowest + PAGE_APPEND_GAP : 0;
}

// A pooled widget for the next descriptor of its kind, back in its first
// state, or null when the pool is used up.
template <typename Widget, int N>
Widget* Take(Widget (&pool)[N], int& cursor) {
  if (cursor >= N) return nullptr;
  Widget* widget = &pool[cursor++];
  *widget = Widget();
  return widget;
}

struct Cursors {
  int knobs, sliders, buttons, labels;
};

void AddWidget(CWidgetList& list, CPageOwner* owner, const ParamDesc& desc, int yOffset, Cursors& cursors) {
  PagePools& pools = Pools();
  // A page's widget never carries the replay mark.
  const uint16_t flags = desc.flags & static_cast<uint16_t>(~CONTROLLER_EVENT);
  const int y = yOffset + desc.y;
  const float value = LoadParamValue(&desc);
  switch (desc.kind) {
    case PARAM_KIND_KNOB:
      if (CKnob* knob = Take(pools.knobs, cursors.knobs)) {
        knob->m_Id = desc.id;
        knob->m_Owner = owner;
        knob->m_Minimum = desc.minimum;
        knob->m_Maximum = desc.maximum;
        knob->SetPosition(desc.x, y);
        knob->SetFlags(flags);
        knob->SetValue(value);
        knob->SetLabel(desc.label);
        list.Add(knob);
      }
      break;
    case PARAM_KIND_SLIDER:
      if (CSlider* slider = Take(pools.sliders, cursors.sliders)) {
        slider->m_Owner = owner;
        slider->m_Id = desc.id;
        slider->SetFlags(flags);
        slider->SetRange(desc.minimum, desc.maximum);
        slider->SetLength(desc.extra);
        slider->SetPosition(desc.x, y);
        slider->SetValue(value);
        slider->SetLabel(desc.label);
        list.Add(slider);
      }
      break;
    case PARAM_KIND_BUTTON:
      if (CButton* button = Take(pools.buttons, cursors.buttons)) {
        button->m_Id = desc.id;
        button->m_Owner = owner;
        button->SetSheet(nullptr, kButtonColumns, desc.extra);
        button->m_Minimum = desc.minimum;
        button->m_Maximum = desc.maximum;
        button->SetPosition(desc.x, y);
        button->SetValue(value);
        button->SetLabel(desc.label);
        button->SetFlags(flags);
        list.Add(button);
      }
      break;
    case PARAM_KIND_LABEL:
      if (CLabel* label = Take(pools.labels, cursors.labels)) {
        label->m_Id = desc.id;
        label->SetPosition(desc.x, y);
        label->SetText(desc.label);
        label->SetFlags(flags);
        list.Add(label);
      }
      break;
    default: break;  // other kinds make nothing
  }
}
}  // namespace

CWidgetList* GetPageList() { return &Pools().list; }

CWidgetList* BuildPage(CPageOwner* owner, int page, int yOffset, int append) {
  CWidgetList& list = Pools().list;
  if (!append)
    list.Clear();
  else if (yOffset == PAGE_OFFSET_BELOW)
    yOffset = OffsetBelow(list);

  ParamDesc* descs = nullptr;
  int count = 0;
  if (!owner || !owner->GetPage(&descs, &count) || !descs || count <= 0) return &list;

  // Appended pages take the pool entries after the ones the list already shows.
  Cursors cursors{list.CountKind(PARAM_KIND_KNOB), list.CountKind(PARAM_KIND_SLIDER),
                  list.CountKind(PARAM_KIND_BUTTON), list.CountKind(PARAM_KIND_LABEL)};
  int matched = 0;
  for (int i = 0; i < count; ++i) {
    const ParamDesc& desc = descs[i];
    if (desc.page != page && desc.page != EVERY_PAGE) continue;
    if (desc.page != EVERY_PAGE) ++matched;
    AddWidget(list, owner, desc, yOffset, cursors);
  }
  // A sub-page of only every-page widgets counts as empty.
  if (!append && matched == 0) list.Clear();
  return &list;
}
