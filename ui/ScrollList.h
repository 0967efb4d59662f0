#pragma once
#include <string>
#include <vector>

#include "ui/DialogSkin.h"

class CSurface;

struct ScrollListItem {
  std::string label;  // narrow text as shown
  bool folder = false;
};

// A list of rows in a well with a scroll bar at its right: the rows that fit
// are shown from the top row on, at most one is selected. The direction and
// page keys move the selection and the view follows it; the bar's thumb
// drags, and a tap in its trough pages.
class CScrollList {
public:
  static constexpr int kBarWidth = 12;

  void SetRect(const DialogRect& rect, int rowHeight);
  const DialogRect& Rect() const { return m_Rect; }
  // Nothing selected, the view at the top.
  void SetItems(std::vector<ScrollListItem> items);
  int Count() const { return static_cast<int>(m_Items.size()); }
  const ScrollListItem& Item(int index) const { return m_Items[static_cast<size_t>(index)]; }
  int Selected() const { return m_Selected; }
  int Top() const { return m_Top; }
  int Rows() const { return m_Rows; }

  // Selects a row (clamped; -1 selects nothing) and scrolls it into view.
  void Select(int index);
  // Up, down, Page Up, Page Down, Home, End: true when the key is one of them.
  bool HandleKey(int vk);
  void ScrollTo(int top);

  // The item under a point among the rows, or -1.
  int ItemAt(int x, int y) const;
  // A press on the scroll bar: pages toward the point or grabs the thumb;
  // false when the point is not on the bar.
  bool PressBar(int x, int y);
  // Moves a grabbed thumb; false when none is held.
  bool DragBar(int y);
  void ReleaseBar() { m_Grab = -1; }

  void Draw(CSurface& surface) const;

private:
  DialogRect Trough() const;
  void Thumb(int* top, int* height) const;
  int MaxTop() const { return Count() > m_Rows ? Count() - m_Rows : 0; }

  DialogRect m_Rect;
  int m_RowHeight = 18;
  int m_Rows = 1;
  std::vector<ScrollListItem> m_Items;
  int m_Selected = -1;
  int m_Top = 0;
  int m_Grab = -1;  // pixel of the thumb held by the stylus, -1 when none
};
