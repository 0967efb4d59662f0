#pragma once
#include <string>

#include "ui/DialogSkin.h"

class CSurface;

// One line of narrow text with a caret, as the dialogs edit a name or a
// number: typed characters go in at the caret, Backspace and Delete remove
// around it, Home, End, left and right move it. Text set from outside starts
// out selected, so the first character typed replaces it (the way a dialog's
// field behaves when it opens). Long text scrolls sideways to keep the caret
// in view.
class CTextField {
public:
  // At most maxChars characters; digitsOnly accepts only 0..9.
  CTextField(int maxChars, bool digitsOnly);

  void SetRect(const DialogRect& rect) { m_Rect = rect; }
  const DialogRect& Rect() const { return m_Rect; }
  // Cut to the limit; the caret goes to the end and the whole text is selected.
  void SetText(const std::string& text);
  const std::string& Text() const { return m_Text; }
  int Caret() const { return m_Caret; }
  bool AllSelected() const { return m_AllSelected; }

  // False (nothing changed) when the character is refused: past the limit,
  // a control character, or not a digit in a number field.
  bool Type(char c);
  // Backspace, Delete, Home, End, left, right: true when the key is one of
  // them (the field may be unchanged, e.g. Backspace at the start).
  bool HandleKey(int vk);
  // Puts the caret at the character boundary nearest to screen x.
  void PlaceCaret(int x);

  void Draw(CSurface& surface, bool focused) const;

private:
  void EraseSelection();
  int TextX() const { return m_Rect.x0 + kPadding; }
  int Room() const { return m_Rect.Width() - 2 * kPadding; }
  void ScrollToCaret() const;

  static constexpr int kPadding = 3;
  int m_MaxChars;
  bool m_DigitsOnly;
  DialogRect m_Rect;
  std::string m_Text;
  int m_Caret = 0;
  bool m_AllSelected = false;
  mutable int m_First = 0;  // first character shown
};
