/*
 * Keeps a selection and a scroll position over a list of rows, and converts between rows, pixels
 * and the scroll bar's thumb. Selecting, paging and dragging all move the view through ScrollTo,
 * which holds m_Top between 0 and MaxTop(). Thumb turns m_Top into pixels for drawing and hit
 * tests, and DragBar does the reverse. A drag runs from PressBar through DragBar to ReleaseBar,
 * with m_Grab as the state between them.
 */
#include "ui/ScrollList.h"

#include <algorithm>

#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/InputMessages.h"

namespace {
constexpr int kMinThumb = 12;     // pixels, so that the thumb stays easy to grab
constexpr int kTextIndent = 4;    // pixels from the well's edge
constexpr int kIconWidth = 12;    // the folder sign and its gap
}  // namespace

void CScrollList::SetRect(const DialogRect& rect, int rowHeight) {
  m_Rect = rect;
  m_RowHeight = std::max(1, rowHeight);
  // Two pixels go to the border and only whole rows count: a height of 100 with rows of 18 gives
  // 98 / 18 = 5.
  m_Rows = std::max(1, (rect.Height() - 2) / m_RowHeight);
  // More rows may fit now, so the old top has to be clamped again.
  ScrollTo(m_Top);
}

void CScrollList::SetItems(std::vector<ScrollListItem> items) {
  m_Items = std::move(items);
  m_Selected = -1;
  m_Top = 0;
  m_Grab = -1;
}

void CScrollList::Select(int index) {
  if (m_Items.empty() || index < 0) {
    m_Selected = -1;
    return;
  }
  m_Selected = std::min(index, Count() - 1);
  // Scrolls no further than needed: with 5 rows from top 0, selecting 7 gives top 3, which puts it
  // on the last row.
  if (m_Selected < m_Top) ScrollTo(m_Selected);
  if (m_Selected >= m_Top + m_Rows) ScrollTo(m_Selected - m_Rows + 1);
}

void CScrollList::ScrollTo(int top) { m_Top = std::max(0, std::min(top, MaxTop())); }

bool CScrollList::HandleKey(int vk) {
  // One row less than the view, so paging down from the last row shown keeps that row visible.
  const int page = std::max(1, m_Rows - 1);
  int step = 0;
  switch (vk) {
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    case VK_PRIOR: step = -page; break;
    case VK_NEXT: step = page; break;
    case VK_HOME: Select(0); return true;
    // On an empty list this passes -1, which selects nothing.
    case VK_END: Select(Count() - 1); return true;
    default: return false;
  }
  // With nothing selected the first move picks the first row shown.
  Select(m_Selected < 0 ? m_Top : std::max(0, m_Selected + step));
  return true;
}

int CScrollList::ItemAt(int x, int y) const {
  if (!m_Rect.Contains(x, y) || x >= m_Rect.x1 - kBarWidth) return -1;
  // On the top border this is -1 / m_RowHeight, which truncates to row 0, so the next line has to
  // test y itself.
  int row = (y - m_Rect.y0 - 1) / m_RowHeight;
  if (y < m_Rect.y0 + 1 || row >= m_Rows) return -1;
  int index = m_Top + row;
  return index < Count() ? index : -1;
}

DialogRect CScrollList::Trough() const { return {m_Rect.x1 - kBarWidth, m_Rect.y0 + 1, m_Rect.x1 - 1, m_Rect.y1 - 1}; }

// The height is the share of rows shown: a trough of 98 with 5 of 20 rows gives 24, and top 5 of
// 15 puts the thumb 74 * 5 / 15 = 24 pixels down.
void CScrollList::Thumb(int* top, int* height) const {
  DialogRect trough = Trough();
  int span = trough.Height();
  // MaxTop() is 0 here, so this return also avoids dividing by it.
  if (Count() <= m_Rows) {
    *top = trough.y0;
    *height = span;
    return;
  }
  *height = std::min(span, std::max(kMinThumb, span * m_Rows / Count()));
  *top = trough.y0 + static_cast<int>(static_cast<long long>(span - *height) * m_Top / MaxTop());
}

bool CScrollList::PressBar(int x, int y) {
  DialogRect trough = Trough();
  if (!trough.Contains(x, y)) return false;
  int thumbTop, thumbHeight;
  Thumb(&thumbTop, &thumbHeight);
  if (y < thumbTop) {
    ScrollTo(m_Top - m_Rows);
  } else if (y >= thumbTop + thumbHeight) {
    ScrollTo(m_Top + m_Rows);
  } else {
    // Remembers the pixel held within the thumb, so that the thumb does not jump when the drag
    // starts.
    m_Grab = y - thumbTop;
  }
  return true;
}

bool CScrollList::DragBar(int y) {
  if (m_Grab < 0) return false;
  int thumbTop, thumbHeight;
  Thumb(&thumbTop, &thumbHeight);
  DialogRect trough = Trough();
  int travel = trough.Height() - thumbHeight;
  if (travel <= 0) return true;
  int wanted = std::max(0, std::min(travel, y - m_Grab - trough.y0));
  // Half the travel is added to round to the nearest row: 24 pixels of 74 with MaxTop() 15 gives
  // (360 + 37) / 74 = 5, where truncating would give 4.
  ScrollTo(static_cast<int>((static_cast<long long>(wanted) * MaxTop() + travel / 2) / travel));
  return true;
}

void CScrollList::Draw(CSurface& surface) const {
  DrawWell(surface, m_Rect);
  const int textX = m_Rect.x0 + kTextIndent;
  const int rowRight = m_Rect.x1 - kBarWidth;
  const int textY = (m_RowHeight - DialogTextHeight()) / 2;
  for (int row = 0; row < m_Rows && m_Top + row < Count(); ++row) {
    const int index = m_Top + row;
    const ScrollListItem& item = m_Items[static_cast<size_t>(index)];
    const int y = m_Rect.y0 + 1 + row * m_RowHeight;
    if (index == m_Selected)
      surface.FillRect(m_Rect.x0 + 1, y, rowRight, y + m_RowHeight, DialogColour(DialogPaint::Highlight));
    int x = textX;
    if (item.folder) {
      // A small folder: a tab on a body.
      int top = y + m_RowHeight / 2 - 4;
      surface.FillRect(x, top, x + 4, top + 2, DialogColour(DialogPaint::FolderIcon));
      surface.FillRect(x, top + 2, x + 9, top + 9, DialogColour(DialogPaint::FolderIcon));
      surface.FrameRect(x, top + 2, x + 8, top + 8, DialogColour(DialogPaint::Text));
    }
    // Added for files too, so that all labels line up.
    x += kIconWidth;
    DrawDialogText(surface, x, y + textY, rowRight - 2 - x, item.label.c_str(), DialogColour(DialogPaint::FieldText));
  }
  DialogRect trough = Trough();
  surface.FillRect(trough.x0, trough.y0, trough.x1, trough.y1, DialogColour(DialogPaint::Trough));
  int thumbTop, thumbHeight;
  Thumb(&thumbTop, &thumbHeight);
  surface.FillRect(trough.x0 + 1, thumbTop, trough.x1 - 1, thumbTop + thumbHeight, DialogColour(DialogPaint::Thumb));
  surface.BevelRect(trough.x0 + 1, thumbTop, trough.x1 - 2, thumbTop + thumbHeight - 1, MakeColour(255, 255, 255), false);
}
