#pragma once
#include "gfx/Surface.h"
#include "ui/ButtonList.h"
#include "ui/MenuString.h"

class CScreenSurface;

// Show's flag that draws the frame, the title and the buttons and waits for
// a choice (the program always passes it).
constexpr int POPUP_SHOW_BUTTONS = 4;

// A modal question over the dimmed screen: a title and one button per item
// of a menu string ("01Yes,02No"), stacked in the middle of the screen.
// Built on the stack for each question.
class CMessagePopup {
public:
  CMessagePopup() { m_Buttons.Clear(); }

  // Asks and waits; the chosen item's own id (from its two digits), or 0:
  // no items, a direction, start or action key, a quit or close request.
  // The screen's picture is put back into the surface afterwards (the next
  // frame shows it).
  int Show(CScreenSurface& screen, const char* title, const char* menuString, int flags);

  // Places the buttons and the frame for a screen of that size; false when
  // the menu string has no items.
  bool Layout(int screenWidth, int screenHeight, const char* title, const char* menuString);
  // Draws the frame, title and buttons (the screen already dimmed).
  void Draw(CSurface& screen) const;

  const CButtonList& Buttons() const { return m_Buttons; }
  const CMenuString& Items() const { return m_Items; }
  int FrameLeft() const { return m_FrameLeft; }
  int FrameTop() const { return m_FrameTop; }
  int FrameRight() const { return m_FrameRight; }
  int FrameBottom() const { return m_FrameBottom; }
  int TitleY() const { return m_TitleY; }

private:
  static constexpr int kMaxTitle = 63;

  CButtonList m_Buttons;
  CMenuString m_Items;
  char m_Title[kMaxTitle + 1] = {};
  CSurface m_Saved;   // the screen as it was
  CSurface m_Dimmed;  // the same, darkened
  int m_ButtonHeight = 0;
  int m_Pitch = 0;
  int m_TitleHeight = 0;
  int m_FirstY = 0;
  int m_TitleY = 0;
  int m_FrameLeft = 0, m_FrameTop = 0, m_FrameRight = 0, m_FrameBottom = 0;  // right / bottom excluded
};
