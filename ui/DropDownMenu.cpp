/*
 * Shows a pop-up list over the current screen and blocks until a row is picked or the menu is
 * dismissed. Open places the items through Layout, saves the screen, draws and runs the modal
 * loop; HandleMessage turns stylus events into a highlight and a result, and Open then restores
 * the saved picture. Layout sets the rectangle, row height and row count that both drawing and hit
 * tests read, so it must run before them. Rows count from 1 in RowAt and m_Highlight but from 0 in
 * m_Items.
 */
#include "ui/DropDownMenu.h"

#include <algorithm>
#include <cstring>

#include "gfx/Blit.h"
#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/ScreenSurface.h"
#include "platform/InputMessages.h"
#include "platform/Window.h"
#include "ui/ModalLoop.h"
#include "ui/UiResources.h"

CDropDownMenu g_DropDownMenu;

namespace {
constexpr int kDefaultRowHeight = 16;  // the height of "BUTTONFONT"
constexpr int kTextInset = 5;          // pixels left of a label
constexpr int kMarkedTextInset = 15;   // pixels left of a label behind its mark
constexpr int kMarkSize = 5;
constexpr int kColumnGap = 10;
constexpr int kScreenMargin = 5;  // kept free right of and below the menu
constexpr int kBorder = 2;        // the two border lines outside the rectangle

const CBitmapFont& MenuFont() { return GetUiFont(UiFont::Button2); }
// DrawRow paints '*' as a filled square and '#' as an outlined one, and leaves the character
// itself out of the text.
bool HasMark(const char* label) { return label[0] == '*' || label[0] == '#'; }
}  // namespace

bool CDropDownMenu::Layout(int screenWidth, int screenHeight, int x, int y, const char* menuString) {
  m_Highlight = 0;
  m_Background = MakeColour(255, 255, 255);
  m_Text = MakeColour(0, 0, 0);
  m_HighlightColour = MakeColour(130, 180, 255);
  m_OuterBorder = MakeColour(0, 255, 255);
  m_InnerBorder = MakeColour(0, 0, 255);
  int n = m_Items.Parse(menuString, kDropDownMaxItems, kDropDownMaxChars);
  if (n == 0) return false;

  const CBitmapFont& font = MenuFont();
  m_RowHeight = font.Height() > 0 ? font.Height() : kDefaultRowHeight;
  int widest = 0, widestTab = 0;
  bool anyMark = false, anyTab = false;
  for (int i = 0; i < n; ++i) {
    const char* label = m_Items.Label(i);
    widest = std::max(widest, font.TextWidth(label));
    anyMark = anyMark || HasMark(label);
    if (const char* tab = std::strchr(label, '\t')) {
      anyTab = true;
      widestTab = std::max(widestTab, font.TextWidth(tab + 1));
    }
  }
  // A mark and a tab each widen the menu by one more gap. With a widest label of 60 pixels, some
  // mark and no tab, the width is 60 + 10 + 10 = 80.
  m_Width = widest + kColumnGap + (anyMark ? kColumnGap : 0) + (anyTab ? kColumnGap : 0);

  // A menu that would reach the margin is moved back. On a screen 320 high, 5 rows of 16 at y =
  // 250 would end at 330, so y becomes 320 - 80 - 5 = 235.
  if (y + n * m_RowHeight >= screenHeight - kScreenMargin) y = screenHeight - n * m_RowHeight - kScreenMargin;
  if (x + m_Width >= screenWidth - kScreenMargin) x = screenWidth - m_Width - kScreenMargin;
  // Near the top or left edge, or taller or wider than the screen: the menu
  // starts inside it and is cut to what fits, so every row shown is whole
  // and reachable.
  x = std::max(x, kBorder);
  y = std::max(y, kBorder);
  m_Width = std::max(0, std::min(m_Width, screenWidth - kScreenMargin - x));
  // The division drops a partial row: with y = 2, a height of 320 and 16-pixel rows, (320 - 5 - 2)
  // / 16 gives 19, so a menu of 24 items shows its first 19.
  m_Rows = std::clamp((screenHeight - kScreenMargin - y) / m_RowHeight, 0, n);
  m_X = x;
  m_Y = y;
  m_TabColumn = x + m_Width - widestTab - kTextInset;
  m_Left = x;
  m_Top = y;
  m_Right = x + m_Width + 1;
  m_Bottom = y + m_Rows * m_RowHeight;
  return true;
}

// With m_Top = 100 and 16-pixel rows, y from 100 to 115 is row 1 and 116 is row 2. Before Layout
// has run the rectangle is empty, so the test returns before the division by a zero row height.
int CDropDownMenu::RowAt(int x, int y) const {
  if (x < m_Left || x >= m_Right || y < m_Top || y >= m_Bottom) return 0;
  return (y - m_Top) / m_RowHeight + 1;
}

void CDropDownMenu::Draw(CSurface& screen) const {
  const int l = m_Left, t = m_Top, r = m_Right, b = m_Bottom;
  screen.FrameRect(l - 1, t - 1, r, b, m_OuterBorder);
  screen.FrameRect(l - 2, t - 2, r + 1, b, m_InnerBorder);
  screen.FillRect(l, t, r, b, m_Background);
  // The highlight goes over the background and under the text, so this order of steps has to stay.
  if (m_Highlight > 0)
    screen.FillRect(l, t + (m_Highlight - 1) * m_RowHeight, r, t + m_Highlight * m_RowHeight, m_HighlightColour);
  for (int row = 0; row < m_Rows; ++row) DrawRow(screen, row);
}

void CDropDownMenu::DrawRow(CSurface& screen, int row) const {
  const int y = m_Top + row * m_RowHeight;
  if (m_Items.IsSeparator(row)) {
    screen.HLine(m_X, y + m_RowHeight / 2, m_Width, m_Text);
    return;
  }
  const char* label = m_Items.Label(row);
  int inset = kTextInset;
  if (HasMark(label)) {
    // Centres the mark and lowers it by one pixel: in a 16-pixel row it starts (16 - 5) / 2 + 1 =
    // 6 pixels below the row's top.
    int c = y + (m_RowHeight - kMarkSize) / 2 + 1;
    if (label[0] == '*')
      screen.FillRect(m_X + 5, c, m_X + 5 + kMarkSize, c + kMarkSize, m_Text);
    else
      screen.FrameRect(m_X + 5, c, m_X + 5 + kMarkSize, c + kMarkSize, m_Text);
    inset = kMarkedTextInset;
    ++label;
  }
  // The first column ends at the tab; the second starts at the tab column.
  char column[kDropDownMaxChars + 1];
  const char* tab = std::strchr(label, '\t');
  size_t length = tab ? static_cast<size_t>(tab - label) : std::strlen(label);
  // The cap leaves room for the terminating zero, whatever the length of the label.
  length = std::min(length, sizeof column - 1);
  std::memcpy(column, label, length);
  column[length] = '\0';
  const CBitmapFont& font = MenuFont();
  font.DrawText(screen, m_X + inset, y, column, m_Text, BLIT_STENCIL);
  if (tab) font.DrawText(screen, m_TabColumn, y, tab + 1, m_Text, BLIT_STENCIL);
}

int CDropDownMenu::Open(CScreenSurface& screen, int x, int y, const char* menuString) {
  if (!menuString || !menuString[0]) return 0;
  if (!Layout(screen.m_Width, screen.m_Height, x, y, menuString)) return 0;
  m_Screen = &screen;
  m_Result = 0;
  m_Pressed = false;
  m_OpeningRow = -1;
  m_Dragged = false;
  // When no frame can begin, the menu still runs; m_Saved then stays empty, which skips the
  // restore below.
  if (BeginModalDraw(screen)) {
    m_Saved.CopyFrom(screen);
    Draw(screen);
    screen.EndDraw();
  }
  bool picked = RunModalLoop(*this);
  // After a quit or close request nothing more is drawn.
  if (picked && !m_Saved.IsEmpty() && BeginModalDraw(screen)) {
    // If the screen changed its size while the menu was open, the old picture no longer fits and
    // is dropped.
    if (m_Saved.m_Width == screen.m_Width && m_Saved.m_Height == screen.m_Height)
      Blit(screen, 0, 0, m_Saved.m_Width, m_Saved.m_Height, m_Saved, 0, 0, BLIT_COPY);
    screen.EndDraw();
  }
  m_Saved.Free();
  m_Screen = nullptr;
  return picked ? m_Result : 0;
}

ModalStep CDropDownMenu::HandleMessage(const Message& message) {
  int x = PositionX(message.lParam), y = PositionY(message.lParam);
  switch (message.message) {
    case MSG_KEY_DOWN:
      // Esc closes a menu as on every desktop; other keys wait for the menu.
      if (message.wParam != VK_ESCAPE) return ModalStep::Continue;
      m_Result = 0;
      return ModalStep::Done;
    // A press outside the rows counts too; its release then ends the menu without a choice.
    case MSG_STYLUS_DOWN: m_Pressed = true; return ModalStep::Continue;
    case MSG_STYLUS_MOVE:
      FollowOpeningPress(x, y);
      HighlightUnder(x, y);
      return ModalStep::Continue;
    case MSG_STYLUS_UP: return HandleRelease(x, y);
    default:
      // Key-ups go on too, so that the preview note of a key released while
      // the menu is open stops.
      DispatchWindowMessage(message);
      return ModalStep::Continue;
  }
}

// Tells a click from a drag for the press that opened the menu. The first position seen sets
// m_OpeningRow, and a later one in a different row sets m_Dragged, which stays set until the next
// Open. Outside counts as row 0, so "not seen yet" needs -1: going from outside to row 2 is a
// drag, staying outside is not.
void CDropDownMenu::FollowOpeningPress(int x, int y) {
  if (m_Pressed) return;
  int row = RowAt(x, y);
  if (m_OpeningRow < 0)
    m_OpeningRow = row;
  else if (row != m_OpeningRow)
    m_Dragged = true;
}

ModalStep CDropDownMenu::HandleRelease(int x, int y) {
  if (!m_Pressed) {
    FollowOpeningPress(x, y);
    if (!m_Dragged) return ModalStep::Continue;  // the click that opened the menu
  }
  m_Result = m_Items.Id(RowAt(x, y) - 1);
  return ModalStep::Done;
}

// The point is clamped into the menu, so a stylus beyond an edge lights the nearest row, although
// a release there picks nothing. Without rows the vertical limits would cross, which std::clamp
// does not allow, hence the early return. A separator has id 0 and leaves the highlight where it
// was.
void CDropDownMenu::HighlightUnder(int x, int y) {
  if (m_Rows == 0) return;
  int row = RowAt(std::clamp(x, m_Left, m_Right - 1), std::clamp(y, m_Top, m_Bottom - 1));
  if (row == m_Highlight || m_Items.Id(row - 1) == 0) return;
  m_Highlight = row;
  if (m_Screen && BeginModalDraw(*m_Screen)) {
    Draw(*m_Screen);
    m_Screen->EndDraw();
  }
}

void CDropDownMenu::MarkCurrent(int value, char* menuString) {
  int position = 0;
  MenuItemSpan item;
  while (NextMenuItem(menuString, kDropDownMaxChars, position, item)) {
    if (item.id != value) continue;
    // The mark is the third character of an item; the length test keeps a shorter item from
    // changing text that is not its own.
    char& mark = menuString[item.start + 2];
    if (item.length > 2 && mark == '#') mark = '*';
    return;
  }
}
