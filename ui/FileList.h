#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/PageOwner.h"

class CBitmapFont;
class CSlider;
class CSurface;

// The in-screen list of the files of one folder that match one pattern, from
// which songs and patches are picked. One object serves the whole program:
// the song and patch views aim it at their folder and place it. Its page is
// one vertical scroll bar beside it, whose top end shows the start of the
// list. Files only (folders are not offered), sorted by name without regard
// to case, at most kMaxEntries of them. Main thread only.
class CFileList : public CPageOwner {
public:
  static constexpr int kMaxEntries = 1000;
  static constexpr int kScrollBarId = 1;

  CFileList();

  // Copies the folder and lists it.
  void SetFolder(const char* folder);
  // A second folder listed beside the first whose files can be read but not
  // changed (the patches the program ships with); empty for none. A file of
  // the first folder hides one of the same name here. Takes effect at the
  // next Refresh.
  void SetBundledFolder(const char* folder);
  // Copies the pattern ("*.song"); takes effect at the next Refresh.
  void SetPattern(const char* pattern);
  void SetFont(CBitmapFont* font) { m_Font = font; }
  // Left, top, width in pixels and visible rows; a bound scroll bar follows.
  void SetGeometry(int x, int y, int width, int rows);
  // Lists the folder again: the first entry selected, the view at the top.
  // A folder that cannot be read gives an empty list. False when the folder
  // could not be read.
  bool Refresh();

  // The selected file's name; empty when the list is empty.
  const char* SelectedName() const;
  // The selected file's full path, in whichever folder it is; empty when the list is empty.
  std::string SelectedPath() const;
  // Whether the selected file is one of the bundled folder's.
  bool SelectedIsBundled() const;
  int Count() const { return static_cast<int>(m_Entries.size()); }
  int Selected() const { return m_Selected; }
  int FirstVisible() const { return m_FirstVisible; }
  const std::string& Entry(int index) const { return m_Entries[static_cast<size_t>(index)]; }
  const std::string& Folder() const { return m_Folder; }
  const std::string& Pattern() const { return m_Pattern; }
  uint32_t LastTapTime() const { return m_LastTap; }

  void Draw(CSurface& surface);
  // A tap inside the list selects the entry under it; true when that is a
  // newly selected file.
  bool Tap(int x, int y);
  // The entry shown at the point, or -1.
  int IndexAt(int x, int y) const;
  // The text a row shows: cut at the first character that passes `width`
  // pixels, with "..." after it.
  std::string ShortenedText(const std::string& text, int width) const;
  // A file's name as a row shows it (narrow text): every character the
  // font cannot draw becomes kPlaceholder, drawn as a box, so that two
  // different names never look the same.
  std::string ShownName(const std::string& name) const;
  static constexpr char kPlaceholder = '\x7f';

  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override;
  bool HandleEvent(CWidget* widget) override;

private:
  int RowHeight() const;
  int GlyphWidth(uint8_t c) const;
  void DrawName(CSurface& surface, int x, int y, const std::string& shown, uint16_t colour) const;
  int MaxFirstVisible() const;
  // The bound scroll bar while it still belongs to this list (the page
  // builder's widgets are handed to other pages later), else null.
  CSlider* BoundBar() const;
  void UpdateBar();

  ParamDesc m_Desc;
  uint32_t m_LastTap = 0;  // ms since start
  CSlider* m_Bar = nullptr;
  std::vector<std::string> m_Entries;
  std::vector<bool> m_Bundled;  // beside m_Entries: the entry is the bundled folder's
  int m_Left = 10, m_Top = 10, m_Width = 210, m_Rows = 10;
  int m_FirstVisible = 0;
  int m_Selected = 0;
  std::string m_Folder;
  std::string m_BundledFolder;
  std::string m_Pattern = "*.*";
  CBitmapFont* m_Font = nullptr;
};
