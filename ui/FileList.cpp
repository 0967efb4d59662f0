/*
 * Gathers the matching file names of up to two folders into one sorted list, shows a window of
 * rows on it, and turns taps into a selection and scroll bar moves into a new first row. Refresh
 * rebuilds the names and their bundled flags together, and drawing and hit testing index that
 * result through m_FirstVisible. SetFolder lists at once, so a pattern or bundled folder set after
 * it needs another Refresh.
 */
#include "ui/FileList.h"

#include <algorithm>
#include <cctype>

#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/NarrowText.h"
#include "ui/FileFilter.h"
#include "ui/Slider.h"
#include "ui/Widget.h"

namespace {
constexpr int kTextInset = 5;    // pixels from the list's left edge to a row's text
// Covers the inset and the dots that ShortenedText adds: at width 210 the text gets 195 pixels
// from 5 on, which leaves 10 for "...".
constexpr int kShortenMargin = 15;  // a row's text may use the width less this
constexpr int kBarGap = 6;       // pixels between the list and its scroll bar
const char kEllipsis[] = "...";
constexpr int kPlaceholderWidth = 5;  // a box of 4 pixels and a gap

// A name that is the start of another comes first. The casts are needed because char may be signed
// and tolower is undefined for most negative values.
bool NameBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case keep one order
}
}  // namespace

CFileList::CFileList() : m_Desc{} {}

void CFileList::SetFolder(const char* folder) {
  m_Folder = folder ? folder : "";
  Refresh();
}

void CFileList::SetBundledFolder(const char* folder) { m_BundledFolder = folder ? folder : ""; }

void CFileList::SetPattern(const char* pattern) { m_Pattern = pattern ? pattern : ""; }

void CFileList::SetGeometry(int x, int y, int width, int rows) {
  m_Left = x;
  m_Top = y;
  m_Width = width;
  m_Rows = std::max(1, rows);
  // The bar is as tall as the list with its one-pixel frame, hence two pixels more and a start one
  // higher. GetPage repeats these sums, so change both together.
  if (CSlider* bar = BoundBar()) {
    bar->SetLength(m_Rows * RowHeight() + 2);
    bar->SetPosition(m_Left + m_Width + kBarGap, m_Top - 1);
  }
  m_FirstVisible = std::min(m_FirstVisible, MaxFirstVisible());
  UpdateBar();
}

bool CFileList::Refresh() {
  m_Selected = -1;
  m_Entries.clear();
  m_Bundled.clear();
  std::vector<std::pair<std::string, bool>> rows;  // name, bundled
  std::vector<FolderEntry> found;
  const bool read = ListFolder(m_Folder.c_str(), &found);
  for (const FolderEntry& entry : found)
    if (!entry.isFolder && WildcardMatch(m_Pattern.c_str(), entry.name.c_str())) rows.emplace_back(entry.name, false);
  if (!m_BundledFolder.empty() && m_BundledFolder != m_Folder) {
    // Only the first folder's rows can hide a bundled name. The comparison is exact, so "Lead" and
    // "lead" are both listed.
    const size_t own = rows.size();
    ListFolder(m_BundledFolder.c_str(), &found);
    for (const FolderEntry& entry : found) {
      if (entry.isFolder || !WildcardMatch(m_Pattern.c_str(), entry.name.c_str())) continue;
      // Worked out again for each file, because emplace_back may move the rows and invalidate
      // iterators.
      const auto end = rows.begin() + static_cast<std::ptrdiff_t>(own);
      if (std::none_of(rows.begin(), end, [&](const auto& row) { return row.first == entry.name; }))
        rows.emplace_back(entry.name, true);
    }
  }
  // The folder's own order is whatever the file system keeps; a list the
  // user reads is alphabetical.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
  // Cutting after the sort keeps the alphabetically first names, whichever folder they come from.
  if (rows.size() > static_cast<size_t>(kMaxEntries)) rows.resize(kMaxEntries);
  for (auto& row : rows) {
    m_Entries.push_back(std::move(row.first));
    m_Bundled.push_back(row.second);
  }
  // Stays 0 for an empty list too, which is why the getters for the selected file check it against
  // Count().
  m_Selected = 0;
  m_FirstVisible = 0;
  UpdateBar();
  // Reports on the first folder only; bundled files are looked for even when that one cannot be
  // read.
  return read;
}

const char* CFileList::SelectedName() const {
  if (m_Selected < 0 || m_Selected >= Count()) return "";
  return m_Entries[static_cast<size_t>(m_Selected)].c_str();
}

std::string CFileList::SelectedPath() const {
  const char* name = SelectedName();
  if (!name[0]) return std::string();
  const std::string& folder = SelectedIsBundled() ? m_BundledFolder : m_Folder;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool CFileList::SelectedIsBundled() const {
  return m_Selected >= 0 && m_Selected < Count() && m_Bundled[static_cast<size_t>(m_Selected)];
}

// At least 1, because IndexAt divides by it.
int CFileList::RowHeight() const { return m_Font && m_Font->Height() > 0 ? m_Font->Height() : 1; }

int CFileList::MaxFirstVisible() const { return std::max(Count() - m_Rows, 0); }

CSlider* CFileList::BoundBar() const {
  // This reads through m_Bar, so the widget must stay alive even after another page has taken it
  // over.
  if (!m_Bar || m_Bar->m_Owner != this || m_Bar->m_Id != kScrollBarId) return nullptr;
  return m_Bar;
}

// The bar's value is set directly: telling this list again would only give
// back the first visible entry it already has.
void CFileList::UpdateBar() {
  CSlider* bar = BoundBar();
  if (!bar) return;
  const float top = static_cast<float>(MaxFirstVisible());
  bar->m_Minimum = 0.0f;
  bar->m_Maximum = top;
  // The value runs against the list: 25 entries in 10 rows give a maximum of 15, and first entry 4
  // is stored as 11. HandleEvent turns it back with 15 - 11 = 4.
  bar->m_Value = top - static_cast<float>(m_FirstVisible);
}

// Needs a font. The placeholder's width must match the step DrawName takes after a box, or names
// are cut in the wrong place.
int CFileList::GlyphWidth(uint8_t c) const {
  return c == static_cast<uint8_t>(kPlaceholder) ? kPlaceholderWidth : m_Font->Width(c);
}

std::string CFileList::ShownName(const std::string& name) const {
  std::string shown = NarrowFromUtf8(name.c_str(), kPlaceholder);
  if (!m_Font) return shown;
  for (char& c : shown)
    if (m_Font->Width(static_cast<uint8_t>(c)) <= 0) c = kPlaceholder;
  return shown;
}

// Drawable characters are collected into runs; flush draws a run and moves x past it, so it must
// come before each box and once at the end.
void CFileList::DrawName(CSurface& surface, int x, int y, const std::string& shown, uint16_t colour) const {
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    m_Font->DrawText(surface, x, y, run.c_str(), colour, BLIT_STENCIL);
    x += m_Font->TextWidth(run.c_str());
    run.clear();
  };
  for (char c : shown) {
    if (c != kPlaceholder) {
      run += c;
      continue;
    }
    flush();
    surface.FrameRect(x, y + 1, x + kPlaceholderWidth - 2, y + RowHeight() - 2, colour);
    x += kPlaceholderWidth;
  }
  flush();
}

std::string CFileList::ShortenedText(const std::string& text, int width) const {
  if (!m_Font) return text;
  int used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    used += GlyphWidth(static_cast<uint8_t>(text[i]));
    // The dots come on top of width, so the caller has to leave room for them.
    if (used > width) return text.substr(0, i) + kEllipsis;
  }
  return text;
}

void CFileList::Draw(CSurface& surface) {
  if (!m_Font) return;
  const int height = RowHeight();
  const int right = m_Left + m_Width + 1, bottom = m_Top + m_Rows * height + 1;
  surface.FillRect(m_Left - 1, m_Top - 1, right, bottom, MakeColour(84, 64, 64));
  surface.FrameRect(m_Left - 1, m_Top - 1, right - 1, bottom - 1, MakeColour(0, 0, 0));
  const uint16_t white = MakeColour(255, 255, 255);
  for (int row = 0; row < m_Rows; ++row) {
    const int index = m_FirstVisible + row;
    if (index >= Count()) break;
    const int rowTop = m_Top + row * height;
    if (index == m_Selected) surface.FillRect(m_Left, rowTop, m_Left + m_Width, rowTop + height, MakeColour(82, 132, 181));
    // The name is converted before it is cut, so the widths measured are those of the characters
    // drawn.
    const std::string text = ShortenedText(ShownName(Entry(index)), m_Width - kShortenMargin);
    DrawName(surface, m_Left + kTextInset, rowTop, text, white);
  }
}

int CFileList::IndexAt(int x, int y) const {
  const int height = RowHeight();
  if (!(x > m_Left && x < m_Left + m_Width && y > m_Top && y < m_Top + m_Rows * height)) return -1;
  // With m_Top 10, rows of 12 pixels and first entry 4, y 35 gives 25 / 12 = 2 and so entry 6.
  const int index = (y - m_Top) / height + m_FirstVisible;
  return index < Count() ? index : -1;
}

bool CFileList::Tap(int x, int y) {
  // Stored before the tests, so taps that miss or hit the selected row also count.
  m_LastTap = GetTickCount();
  const int index = IndexAt(x, y);
  if (index < 0 || index == m_Selected) return false;
  m_Selected = index;
  return true;
}

bool CFileList::GetPage(ParamDesc** first, int* count) {
  const float top = static_cast<float>(MaxFirstVisible());
  // Kept in a member because the caller receives a pointer to it.
  m_Desc = MakeParamDesc(kScrollBarId, 0, PARAM_KIND_SLIDER, WIDGET_VSCROLL,
                         static_cast<uint16_t>(m_Rows * RowHeight() + 2), m_Left + m_Width + kBarGap, m_Top - 1, 0.0f,
                         top, top, "");
  *first = &m_Desc;
  *count = 1;
  return true;
}

void CFileList::BindWidget(CWidgetList* list, CWidget* widget) {
  (void)list;
  if (widget && widget->m_Id == kScrollBarId && widget->Kind() == PARAM_KIND_SLIDER)
    m_Bar = static_cast<CSlider*>(widget);
}

bool CFileList::HandleEvent(CWidget* widget) {
  if (!widget || widget->m_Id != kScrollBarId || (widget->m_Flags & CONTROLLER_EVENT)) return false;
  // Fractions are dropped: a maximum of 15 and a value of 10.5 give entry 4.
  const int first = static_cast<int>(static_cast<float>(ParamValueToInt(widget->m_Maximum)) - widget->m_Value);
  m_FirstVisible = std::clamp(first, 0, MaxFirstVisible());
  return true;
}
