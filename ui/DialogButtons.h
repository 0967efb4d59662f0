#pragma once
#include <vector>

#include "ui/DialogSkin.h"

class CSurface;

// The push buttons of a dialog (OK, Cancel). A button is clicked by a press
// and a release on it; while held it shows sunken, and only while the stylus
// stays on it, so sliding off and letting go cancels the click.
class CDialogButtons {
public:
  void Add(const DialogRect& rect, const char* label, int id);
  const DialogRect& RectOf(int id) const;

  // True when the press landed on a button, which is now held.
  bool Press(int x, int y);
  // True when the held button's look changed.
  bool Move(int x, int y);
  // The id of the held button when released on it, else 0; nothing is held after.
  int Release(int x, int y);
  bool Holding() const { return m_Held >= 0; }

  void Draw(CSurface& surface) const;

private:
  struct Button {
    DialogRect rect;
    const char* label;
    int id;
  };
  int IndexAt(int x, int y) const;

  std::vector<Button> m_Buttons;
  int m_Held = -1;
  bool m_Sunken = false;
};
