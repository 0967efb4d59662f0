/*
 * Edits one line of text held as a string, a caret index and an all-or-nothing selection flag, and
 * draws the stretch of it that fits the rectangle. Typing and keys move the caret without
 * scrolling; ScrollToCaret catches up just before a click is measured or the field is drawn. The
 * rectangle must be set before either of these.
 */
#include "ui/TextField.h"

#include "gfx/BitmapFont.h"
#include "gfx/Surface.h"
#include "platform/InputMessages.h"

CTextField::CTextField(int maxChars, bool digitsOnly) : m_MaxChars(maxChars), m_DigitsOnly(digitsOnly) {}

void CTextField::SetText(const std::string& text) {
  m_Text = text.substr(0, static_cast<size_t>(m_MaxChars));
  m_Caret = static_cast<int>(m_Text.size());
  m_AllSelected = !m_Text.empty();
  m_First = 0;
}

void CTextField::EraseSelection() {
  if (!m_AllSelected) return;
  m_Text.clear();
  m_Caret = 0;
  m_First = 0;
  m_AllSelected = false;
}

bool CTextField::Type(char c) {
  // The test is made on the unsigned value so that bytes from 0x80 up pass; a plain char can be
  // negative there and would fall below the space.
  unsigned char code = static_cast<unsigned char>(c);
  if (code < ' ' || code == 0x7F) return false;
  if (m_DigitsOnly && (c < '0' || c > '9')) return false;
  // The selection goes before the limit is checked, so a full field whose text is selected still
  // takes the character that replaces it.
  EraseSelection();
  if (static_cast<int>(m_Text.size()) >= m_MaxChars) return false;
  m_Text.insert(m_Text.begin() + m_Caret, c);
  ++m_Caret;
  return true;
}

bool CTextField::HandleKey(int vk) {
  const int length = static_cast<int>(m_Text.size());
  switch (vk) {
    case VK_BACK:
      if (m_AllSelected) {
        EraseSelection();
      } else if (m_Caret > 0) {
        m_Text.erase(static_cast<size_t>(--m_Caret), 1);
      }
      return true;
    case VK_DELETE:
      if (m_AllSelected) {
        EraseSelection();
      } else if (m_Caret < length) {
        m_Text.erase(static_cast<size_t>(m_Caret), 1);
      }
      return true;
    case VK_HOME: m_Caret = 0; break;
    case VK_END: m_Caret = length; break;
    // Left and right from a selection land at its start and end.
    case VK_LEFT: m_Caret = m_AllSelected ? 0 : (m_Caret > 0 ? m_Caret - 1 : 0); break;
    case VK_RIGHT: m_Caret = m_AllSelected ? length : (m_Caret < length ? m_Caret + 1 : length); break;
    default: return false;
  }
  // Reached only by the caret keys; Backspace and Delete return earlier, having dropped the
  // selection themselves if there was one.
  m_AllSelected = false;
  return true;
}

void CTextField::PlaceCaret(int x) {
  ScrollToCaret();
  const CBitmapFont& font = DialogTextFont();
  int pen = TextX();
  int caret = m_First;
  const int length = static_cast<int>(m_Text.size());
  while (caret < length) {
    int w = font.Width(static_cast<uint8_t>(m_Text[static_cast<size_t>(caret)]));
    // The middle of a character decides the side: with one 6 wide at pen 19, x = 21 puts the caret
    // before it and x = 22 goes on past it.
    if (x < pen + w / 2) break;
    pen += w;
    ++caret;
  }
  m_Caret = caret;
  m_AllSelected = false;
}

void CTextField::ScrollToCaret() const {
  const CBitmapFont& font = DialogTextFont();
  if (m_Caret < m_First) m_First = m_Caret;
  auto widthTo = [&](int from, int to) {
    int w = 0;
    for (int i = from; i < to; ++i) w += font.Width(static_cast<uint8_t>(m_Text[static_cast<size_t>(i)]));
    return w;
  };
  while (m_First < m_Caret && widthTo(m_First, m_Caret) > Room()) ++m_First;
}

void CTextField::Draw(CSurface& surface, bool focused) const {
  DrawWell(surface, m_Rect);
  // Brings m_First back to the caret or before it, which also keeps it within the text for the
  // substr below after characters were deleted.
  ScrollToCaret();
  const CBitmapFont& font = DialogTextFont();
  const int y = m_Rect.y0 + (m_Rect.Height() - DialogTextHeight()) / 2;
  std::string shown = m_Text.substr(static_cast<size_t>(m_First));
  // Only whole characters that fit are drawn.
  int width = 0;
  size_t count = 0;
  while (count < shown.size()) {
    int w = font.Width(static_cast<uint8_t>(shown[count]));
    if (width + w > Room()) break;
    width += w;
    ++count;
  }
  shown.resize(count);
  if (m_AllSelected && !shown.empty())
    surface.FillRect(TextX(), y, TextX() + width, y + DialogTextHeight(), DialogColour(DialogPaint::Highlight));
  DrawDialogLine(surface, TextX(), y, shown.c_str(), DialogColour(DialogPaint::FieldText));
  if (!focused) return;
  int caretX = TextX();
  for (int i = m_First; i < m_Caret; ++i) caretX += font.Width(static_cast<uint8_t>(m_Text[static_cast<size_t>(i)]));
  surface.FillRect(caretX, y, caretX + 1, y + DialogTextHeight(), DialogColour(DialogPaint::FieldText));
}
