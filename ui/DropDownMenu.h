#pragma once
#include <cstdint>

#include "gfx/Surface.h"
#include "ui/MenuString.h"
#include "ui/ModalLoop.h"

class CScreenSurface;

// A list of choices opened at a point (under a header field, at the stylus),
// described by a menu string of up to 24 items. One object serves every
// drop-down menu of the program: g_DropDownMenu.
class CDropDownMenu : public CModalView {
public:
  // Shows the menu with its top-left corner at (x, y), moved so that it is
  // whole on the screen, and waits. Returns the picked item's id; 0 for an
  // empty string, a release outside the menu or on a separator, Esc, or a
  // quit or close request (posted again for the main loop). A pick is a
  // press and a release on an item, or a drag released on one; the release
  // of the press that opened the menu picks only when that press dragged.
  int Open(CScreenSurface& screen, int x, int y, const char* menuString);
  // In a writable menu string, turns the '#' of the first item whose id is
  // value into '*'; nothing changes when no item has that id.
  static void MarkCurrent(int value, char* menuString);

  // Parses and places the menu on a screen of that size, highlight cleared;
  // false when the string has no items.
  bool Layout(int screenWidth, int screenHeight, int x, int y, const char* menuString);
  void Draw(CSurface& screen) const;
  // The 1-based row under the point, 0 outside the menu.
  int RowAt(int x, int y) const;

  int X() const { return m_X; }
  int Y() const { return m_Y; }
  int Width() const { return m_Width; }
  int RowHeight() const { return m_RowHeight; }
  int TabColumn() const { return m_TabColumn; }
  // Rows on the screen: all items unless the menu is taller than the screen.
  int Rows() const { return m_Rows; }
  int Highlight() const { return m_Highlight; }
  int Left() const { return m_Left; }
  int Top() const { return m_Top; }
  int Right() const { return m_Right; }    // excluded
  int Bottom() const { return m_Bottom; }  // excluded
  const CMenuString& Items() const { return m_Items; }

  ModalStep HandleMessage(const Message& message) override;

private:
  ModalStep HandleRelease(int x, int y);
  void FollowOpeningPress(int x, int y);
  void HighlightUnder(int x, int y);
  void DrawRow(CSurface& screen, int row) const;

  CMenuString m_Items;
  int m_X = 0, m_Y = 0;
  int m_RowHeight = 0;
  int m_Width = 0;
  int m_TabColumn = 0;
  int m_Rows = 0;
  int m_Highlight = 0;  // 1-based row, 0 = none
  uint16_t m_Background = 0, m_Text = 0, m_HighlightColour = 0, m_OuterBorder = 0, m_InnerBorder = 0;
  CSurface m_Saved;
  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;

  // The open loop.
  CScreenSurface* m_Screen = nullptr;
  int m_Result = 0;
  bool m_Pressed = false;   // a press began inside the loop
  int m_OpeningRow = -1;    // row where the opening press was first seen (0 outside)
  bool m_Dragged = false;   // the opening press moved to another row
};

extern CDropDownMenu g_DropDownMenu;
