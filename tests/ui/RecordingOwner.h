#pragma once
#include <functional>
#include <vector>

#include "ui/PageOwner.h"
#include "ui/Widget.h"

// A page owner that records what it hears, answers with `accept`, and hands
// out an optional descriptor table.
class CRecordingOwner : public CPageOwner {
public:
  struct Event {
    int id;
    float value;
  };

  bool HandleEvent(CWidget* widget) override {
    m_Events.push_back({widget->m_Id, widget->m_Value});
    if (m_OnEvent) m_OnEvent(widget);
    return m_Accept;
  }
  bool GetPage(ParamDesc** first, int* count) override {
    if (!m_Table || m_Count == 0) return false;
    *first = m_Table;
    *count = m_Count;
    return true;
  }
  void BindWidget(CWidgetList* list, CWidget* widget) override {
    m_BoundList = list;
    m_Bound.push_back(widget);
  }

  bool m_Accept = true;
  std::function<void(CWidget*)> m_OnEvent;
  std::vector<Event> m_Events;
  ParamDesc* m_Table = nullptr;
  int m_Count = 0;
  CWidgetList* m_BoundList = nullptr;
  std::vector<CWidget*> m_Bound;
};
