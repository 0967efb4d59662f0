#pragma once

class CStudio;
class CWidgetList;

// The stylus on the current screen's own controls, before any toolbar sees
// it: the screen's direct-drawing area, then its widgets. The widget a press
// hits gets every move and the release that follow, wherever the stylus
// goes (the window keeps the stylus while it is down). Main thread only.
class CScreenStylus {
public:
  explicit CScreenStylus(CStudio& studio) : m_Studio(studio) {}

  // True when the screen took the press; nothing else may then act on it.
  bool Down(int x, int y);
  // True while a press the screen took is in progress.
  bool Move(int x, int y);
  bool Up();
  void Reset();

private:
  CStudio& m_Studio;
  CWidgetList* m_Pressed = nullptr;  // the list whose widget took the press
  bool m_Drawing = false;             // the press went to the drawing area
  int m_LastX = -1, m_LastY = -1;
};
