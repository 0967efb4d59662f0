#pragma once
#include <cstdint>

class CStudio;
class CInputDispatcher;
class CWidget;

// What a desktop adds to the stylus and the handheld's buttons: the Ctrl
// shortcuts and F11, the mouse wheel, the pointer resting on a control, the
// double click and the right button. Routed here by the input dispatcher
// only while no menu or dialog is open. Main thread only.
class CDesktopInput {
public:
  CDesktopInput(CStudio& studio, CInputDispatcher& dispatcher) : m_Studio(studio), m_Dispatcher(dispatcher) {}

  // A key pressed with Ctrl held (vk: the key); true when it was a shortcut.
  bool ControlKey(int vk);
  // Steps of the wheel with the pointer at x, y: the control under it turns,
  // else the screen scrolls (Shift: sideways; Ctrl: zooms around the pointer).
  void Wheel(int steps, int x, int y);
  // The pointer moved with no button held: the control under it is named
  // on the status line.
  void Hover(int x, int y);
  // A control being dragged: its name and new value on the status line.
  void DescribeDragged(CWidget* widget);
  // The second press of a double click: a file of a list opens.
  void DoubleClick(int x, int y);
  // The right button: erases the note or point under it on the piano roll,
  // else opens the edit menu there (track screen and piano roll).
  void RightDown(int x, int y);
  // The screen changed: the next hover names its control again.
  void Forget() { m_Described = nullptr; }

private:
  bool EditShortcut(int vk);
  // Turns the screen's scroll bar with the id (and, with an owner, of that owner).
  bool TurnBar(int id, int steps, const void* owner = nullptr);
  void ZoomAround(int steps, int x);
  void ScrollSideways(int steps);
  void ScrollScreen(int steps);
  bool EraseUnder(int x, int y);
  void ShowDescription(CWidget* widget);

  CStudio& m_Studio;
  CInputDispatcher& m_Dispatcher;
  CWidget* m_Described = nullptr;  // the control the status line names now
};
