/*
 * Copies the owner's current descriptor values into the list's widgets bound to it, matched by id.
 */
#include "ui/PageRefresh.h"

#include "ui/PageOwner.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {
constexpr int kAnyId = -1;

// One look at the owner's page serves every widget of the pass.
void Refresh(CWidgetList* list, int id, CPageOwner* owner) {
  if (!list || !owner) return;
  ParamDesc* descs = nullptr;
  int count = 0;
  if (!owner->GetPage(&descs, &count) || !descs) return;
  for (int i = 0; i < list->Count(); ++i) {
    CWidget* widget = list->At(i);
    // The owner is compared first, as widgets of different owners can share an id.
    if (widget->m_Owner != owner || (id != kAnyId && widget->m_Id != id)) continue;
    for (int d = 0; d < count; ++d) {
      if (descs[d].id == widget->m_Id) {
        // Set directly, because a slider's SetValue would clamp it and call the owner.
        widget->m_Value = LoadParamValue(&descs[d]);
        break;
      }
    }
  }
}
}  // namespace

void RefreshWidget(CWidgetList* list, int id, CPageOwner* owner) {
  // Without this test, -1 would act as kAnyId and refresh every widget of the owner.
  if (id >= 0) Refresh(list, id, owner);
}

void RefreshWidgets(CWidgetList* list, CPageOwner* owner) { Refresh(list, kAnyId, owner); }
