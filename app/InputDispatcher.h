#pragma once
#include <cstdint>

#include "app/DesktopInput.h"
#include "app/EditCommands.h"
#include "app/HeaderMenus.h"
#include "app/KeyboardPiano.h"
#include "app/PianoRollInput.h"
#include "app/StylusDrag.h"
#include "app/TrackScreenInput.h"

class CStudio;

// The studio's input handler: every key and stylus message from the window
// becomes a command. One routing order, written once: the global keys, then
// by screen the toolbars and the screen's own areas, then the screen
// selector. Drag and selection state lives here; the song, transport,
// engine and screens are the studio's. Main thread only.
class CInputDispatcher {
public:
  explicit CInputDispatcher(CStudio& studio)
      : m_Studio(studio),
        m_EditCommands(studio),
        m_Header(studio),
        m_TrackInput(studio),
        m_PianoRollInput(studio),
        m_Desktop(studio, *this) {}

  // Drag, selection and preview state back to nothing.
  void Reset();
  void HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam);

  void ShowOptionsMenu(int x, int y);
  void ShowEditMenu(int x, int y);
  // "Exit Program?": Yes asks the window to close.
  void ConfirmExit();
  // An edit menu command (EDIT_*), as if picked from the menu.
  void RunEditCommand(int id) { ApplyEditCommand(id); }
  // A tap: press and release at one point, through the usual routing.
  void PressAndRelease(int x, int y);
  // The screen changed: what the pointer rests on is named again.
  void ForgetHover() { m_Desktop.Forget(); }

private:
  void EndEditStroke();
  void KeyDown(int vk);
  void KeyUp(int vk);
  void StylusDown(int x, int y);
  void StylusMove(int x, int y);
  void StylusUp(int x, int y);
  void EndDragChange();
  // The track or piano-roll screen's own areas, header and toolbar.
  void GridScreenStylusDown(int x, int y);
  bool StartPreview();
  void StopPreview();
  void Zoom(int delta);
  void FitSong();
  void ScrollBeat(bool forward);
  void PickSubPage(int x, int y);
  void PickScreen(int x, int y);
  void ApplyOption(int id);
  void ApplyEditCommand(int id);
  void AskTrackName();
  void AskSongFinish();
  void ToggleKeysPlay();
  void ToggleRecord();

  CStudio& m_Studio;
  CEditCommands m_EditCommands;
  CHeaderMenus m_Header;
  CTrackScreenInput m_TrackInput;
  CPianoRollInput m_PianoRollInput;
  CStylusDrag m_Drag;
  bool m_Previewing = false;
  int m_PreviewChannel = -1;  // where the preview note sounds, so it is released there
  int m_LastStylusY = 0;
  CKeyboardPiano m_Piano;
  CDesktopInput m_Desktop;
};
