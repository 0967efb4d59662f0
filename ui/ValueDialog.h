#pragma once
#include <string>

#include "ui/DialogButtons.h"
#include "ui/DrawnDialog.h"
#include "ui/TextField.h"

// A small box over the dimmed screen that asks for one value: a title, a
// label, a field and OK / Cancel. A number is refused outside its range: the
// dialog stays open with the typed value and shows its label in the warning
// colour. Enter is OK, Esc Cancel; up and down step a number by one.
class CValueDialog : public CDrawnDialog {
public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  // Layout in screen pixels.
  static constexpr DialogRect kBoxRect{8, 107, 232, 212};
  static constexpr DialogRect kTitleRect{8, 107, 232, 127};
  static constexpr int kLabelY = 131;
  static constexpr DialogRect kFieldRect{16, 151, 224, 170};
  static constexpr DialogRect kOkRect{24, 180, 104, 201};
  static constexpr DialogRect kCancelRect{136, 180, 216, 201};

  struct Setup {
    const char* title;
    const char* label;
    int maxChars;
    bool number;  // digits only, accepted within minimum..maximum
    int minimum;
    int maximum;
  };

  CValueDialog(CScreenSurface& screen, const Setup& setup, const std::string& initial);

  // Asks for a number opening with *valueInOut; kOk writes the accepted
  // value, kCancel (also when the window closes) leaves it unchanged.
  static int AskNumber(CScreenSurface& screen, const Setup& setup, int* valueInOut);

  // kOk or kCancel; kCancel until OK was accepted.
  int Result() const { return m_Result; }
  const std::string& Text() const { return m_Field.Text(); }
  // The accepted number (with kOk).
  int Value() const { return m_Value; }
  bool Refused() const { return m_Refused; }

protected:
  void Paint(CSurface& surface) override;
  DialogReaction OnKey(int vk) override;
  DialogReaction OnChar(char c) override;
  DialogReaction OnStylus(uint32_t message, int x, int y) override;

private:
  DialogReaction Accept();
  DialogReaction Step(int delta);
  DialogReaction Close(int result);

  Setup m_Setup;
  CTextField m_Field;
  CDialogButtons m_Buttons;
  CSurface m_Dimmed;  // the background a quarter darker, made on the first paint
  bool m_Refused = false;
  int m_Value = 0;
  int m_Result = kCancel;
};
