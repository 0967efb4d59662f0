#pragma once

class CSurface;
class CToolbar;
class CWidgetList;
struct CScreenToolbars;
struct CStudioView;

// One of the studio's five full-screen pages. Show fills what the screen
// needs when it or one of its views is entered; Draw paints one frame from
// state only, in the screen's own order, its toolbar included (the screen
// selector below it is the studio's). Main thread only.
class CScreen {
public:
  CScreen(CStudioView& view, CScreenToolbars& toolbars) : m_View(view), m_Toolbars(toolbars) {}
  virtual ~CScreen() = default;

  virtual void Show() {}
  virtual void Draw(CSurface& surface) = 0;
  // The toolbar the screen draws and the dispatcher picks from.
  virtual CToolbar& Toolbar() = 0;
  // The widgets the screen shows and the stylus reaches first; null for none.
  virtual CWidgetList* Widgets() { return nullptr; }
  // A stylus point (a press or a move of a press that began here) on an
  // area the screen edits directly; true when the point was the area's.
  virtual bool StylusHook(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }

protected:
  CStudioView& m_View;
  CScreenToolbars& m_Toolbars;
};
