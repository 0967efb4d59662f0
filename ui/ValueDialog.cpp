/*
 * Runs a small modal box with one field and two buttons, for a number or free text. Keys,
 * characters and stylus messages change the field or end the dialog, and each handler's return
 * value says whether to repaint, finish or do nothing. Enter and the OK button share Accept, which
 * is where the range is enforced; the result stays kCancel until it succeeds.
 */
#include "ui/ValueDialog.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "platform/InputMessages.h"

int CValueDialog::AskNumber(CScreenSurface& screen, const Setup& setup, int* valueInOut) {
  if (!valueInOut) return kCancel;
  CValueDialog dialog(screen, setup, std::to_string(*valueInOut));
  if (!dialog.Run() || dialog.Result() != kOk) return kCancel;
  *valueInOut = dialog.Value();
  return kOk;
}

CValueDialog::CValueDialog(CScreenSurface& screen, const Setup& setup, const std::string& initial)
    : CDrawnDialog(screen), m_Setup(setup), m_Field(setup.maxChars, setup.number) {
  m_Field.SetRect(kFieldRect);
  m_Field.SetText(initial);
  m_Buttons.Add(kOkRect, "OK", kOk);
  m_Buttons.Add(kCancelRect, "Cancel", kCancel);
}

DialogReaction CValueDialog::Close(int result) {
  m_Result = result;
  return DialogReaction::Done;
}

DialogReaction CValueDialog::Accept() {
  if (!m_Setup.number) return Close(kOk);
  const std::string& text = m_Field.Text();
  // The field holds digits only and few of them, so the number cannot overflow.
  int value = text.empty() ? -1 : std::atoi(text.c_str());
  // An empty field counts as -1, which a minimum of 0 or more refuses. For 30..500, typing 600
  // sets m_Refused and keeps the dialog open.
  if (value < m_Setup.minimum || value > m_Setup.maximum) {
    m_Refused = true;
    return DialogReaction::Redraw;
  }
  m_Value = value;
  return Close(kOk);
}

DialogReaction CValueDialog::Step(int delta) {
  if (!m_Setup.number) return DialogReaction::None;
  const std::string& text = m_Field.Text();
  // An empty field steps to the minimum whatever the direction. The clamp also pulls in typed
  // values: in 1..999, 5000 stepped down becomes 4999 and then 999.
  int value = text.empty() ? m_Setup.minimum : std::atoi(text.c_str()) + delta;
  value = std::max(m_Setup.minimum, std::min(m_Setup.maximum, value));
  m_Field.SetText(std::to_string(value));
  m_Field.HandleKey(VK_END);  // a stepped value is edited, not replaced, by what is typed next
  m_Refused = false;
  return DialogReaction::Redraw;
}

DialogReaction CValueDialog::OnKey(int vk) {
  switch (vk) {
    case VK_ESCAPE: return Close(kCancel);
    case VK_RETURN: return Accept();
    case VK_UP: return Step(1);
    case VK_DOWN: return Step(-1);
    default: return m_Field.HandleKey(vk) ? DialogReaction::Redraw : DialogReaction::None;
  }
}

DialogReaction CValueDialog::OnChar(char c) {
  // A character the field turns away leaves the warning as it is; one that goes in clears it, as
  // the text is no longer the one refused.
  if (!m_Field.Type(c)) return DialogReaction::None;
  m_Refused = false;
  return DialogReaction::Redraw;
}

DialogReaction CValueDialog::OnStylus(uint32_t message, int x, int y) {
  switch (message) {
    case MSG_STYLUS_DOWN:
      if (m_Buttons.Press(x, y)) return DialogReaction::Redraw;
      if (!kFieldRect.Contains(x, y)) return DialogReaction::None;
      m_Field.PlaceCaret(x);
      return DialogReaction::Redraw;
    case MSG_STYLUS_MOVE: return m_Buttons.Move(x, y) ? DialogReaction::Redraw : DialogReaction::None;
    default: {
      // Taken before Release, so a press that ends without choosing OK or Cancel still gets a
      // redraw.
      bool held = m_Buttons.Holding();
      int id = m_Buttons.Release(x, y);
      if (id == kOk) return Accept();
      if (id == kCancel) return Close(kCancel);
      return held ? DialogReaction::Redraw : DialogReaction::None;
    }
  }
}

void CValueDialog::Paint(CSurface& surface) {
  // Darkens only right after a successful copy, so later paints reuse the picture instead of
  // darkening it again. While there is no background to copy, the plain fill below stands in and
  // the next paint tries again.
  if (m_Dimmed.IsEmpty() && !Background().IsEmpty() && m_Dimmed.CopyFrom(Background())) Darken(m_Dimmed);
  if (m_Dimmed.IsEmpty()) {
    surface.FillRect(0, 0, surface.m_Width, surface.m_Height, DialogColour(DialogPaint::Backdrop));
  } else {
    Blit(surface, 0, 0, m_Dimmed.m_Width, m_Dimmed.m_Height, m_Dimmed, 0, 0, BLIT_COPY);
  }
  const DialogRect& box = kBoxRect;
  // The popups' double frame around the box.
  surface.FrameRect(box.x0 - 1, box.y0 - 1, box.x1, box.y1, DialogColour(DialogPaint::FrameLight));
  surface.FrameRect(box.x0 - 2, box.y0 - 2, box.x1 + 1, box.y1 + 1, DialogColour(DialogPaint::Frame));
  surface.FillRect(box.x0, box.y0, box.x1, box.y1, DialogColour(DialogPaint::Face));
  DrawTitleBand(surface, kTitleRect, m_Setup.title);
  DrawDialogText(surface, kFieldRect.x0, kLabelY, kFieldRect.Width(), m_Setup.label,
                 DialogColour(m_Refused ? DialogPaint::Warning : DialogPaint::Text));
  m_Field.Draw(surface, true);
  m_Buttons.Draw(surface);
}
