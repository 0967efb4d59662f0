/*
 * Lets the user browse folders and pick or type a path, for opening or for saving. ShowFolder
 * fills the list, and keys, stylus and buttons lead to Activate for a row or to Confirm for the
 * name field. Confirm alone accepts a path: it stores m_Chosen and remembers the folder for the
 * next dialog. Names exist twice, as narrow text for the screen and as spelled on disk for file
 * access; m_Names holds the disk spelling and must stay index for index with the rows of m_List.
 */
#include "ui/FileDialog.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>

#include "gfx/ScreenSurface.h"
#include "platform/FileLocations.h"
#include "platform/FileSystem.h"
#include "platform/InputMessages.h"
#include "platform/NarrowText.h"
#include "platform/ProgramGlobals.h"
#include "ui/FilePath.h"
#include "ui/ReplaceQuestion.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr const char* kParent = "..";
constexpr int kWheelRows = 3;  // rows one wheel step scrolls

std::string g_LastFolder;

// Keeps the shown label and the disk name together while sorting; they are split into two parallel
// lists afterwards.
struct Row {
  ScrollListItem item;
  std::string name;
};

// Case does not order names (as a musician reads them); bytes break ties so
// that the order is always the same.
bool ByName(const Row& a, const Row& b) {
  int order = strcasecmp(a.item.label.c_str(), b.item.label.c_str());
  // "Bass" and "bass" compare equal without case, so the bytes decide and "Bass" comes first.
  return order != 0 ? order < 0 : a.name < b.name;
}
}  // namespace

std::string FileDialogFolder() {
  // The remembered folder wins without a check that it still exists. After it come the songs
  // folder if present, the program's folder, the working directory, and "/" when even that cannot
  // be had.
  if (!g_LastFolder.empty()) return g_LastFolder;
  const std::string songs = CurrentFileLocations().songs;
  if (IsFolder(songs.c_str())) return songs;
  if (g_ProgramDir[0]) return g_ProgramDir;
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// Null or an empty string forgets the folder, so FileDialogFolder goes through its defaults again.
void SetFileDialogFolder(const char* folder) { g_LastFolder = folder ? folder : ""; }

CFileDialog::CFileDialog(CScreenSurface& screen, FileDialogMode mode, const char* title, const char* ext,
                         const char* filter, size_t pathLimit)
    : CDrawnDialog(screen),
      m_Mode(mode),
      m_Title(title ? title : ""),
      m_Ext(ext ? ext : ""),
      m_Filter(filter),
      m_PathLimit(pathLimit),
      m_Field(kMaxNameChars, false) {
  m_List.SetRect(kListRect, kRowHeight);
  m_Field.SetRect(kNameRect);
  m_Buttons.Add(kOkRect, "OK", kOk);
  m_Buttons.Add(kCancelRect, "Cancel", kCancel);
}

void CFileDialog::Open(const std::string& folder, const std::string& name) {
  // Must come before SetText: in Open mode ShowFolder empties the name field and would wipe the
  // given name.
  ShowFolder(folder, "");
  m_Field.SetText(NarrowFromUtf8(name.c_str(), '?'));
  m_Focus = name.empty() ? Focus::List : Focus::Name;
}

void CFileDialog::ShowFolder(const std::string& folder, const std::string& select) {
  m_Folder = folder;
  m_FolderShown = NarrowFromUtf8(folder.c_str(), '?');
  std::vector<FolderEntry> entries;
  bool readable = ListFolder(folder.c_str(), &entries);
  m_Note = readable ? "" : "This folder cannot be read";

  std::vector<Row> folders, files;
  for (const FolderEntry& entry : entries) {
    if (entry.name[0] == '.') continue;  // hidden, as in every desktop chooser
    // The filter applies to files only, so every folder that is not hidden can still be entered.
    if (!entry.isFolder && !m_Filter.Matches(entry.name.c_str())) continue;
    Row row{{NarrowFromUtf8(entry.name.c_str(), '?'), entry.isFolder}, entry.name};
    (entry.isFolder ? folders : files).push_back(std::move(row));
  }
  std::sort(folders.begin(), folders.end(), ByName);
  std::sort(files.begin(), files.end(), ByName);

  std::vector<ScrollListItem> items;
  m_Names.clear();
  items.reserve(folders.size() + files.size() + 1);
  m_Names.reserve(items.capacity());
  // The root has no parent row. Elsewhere the row is added even when the folder could not be read,
  // which leaves the user a way out.
  if (folder != "/") {
    items.push_back({kParent, true});
    m_Names.push_back(kParent);
  }
  for (std::vector<Row>* group : {&folders, &files})
    for (Row& row : *group) {
      items.push_back(std::move(row.item));
      m_Names.push_back(std::move(row.name));
    }
  m_List.SetItems(std::move(items));
  // Matches the disk name, not the label, since different names can look alike once characters are
  // replaced by '?'. An empty select skips the search.
  for (size_t i = 0; i < m_Names.size() && !select.empty(); ++i)
    if (m_Names[i] == select) m_List.Select(static_cast<int>(i));
  m_PickedName.clear();
  m_PickedShown.clear();
  if (m_Mode == FileDialogMode::Open) m_Field.SetText("");  // a saved name carries over, a picked file does not
}

std::string CFileDialog::TypedName() const {
  // A name picked from the list keeps its spelling on disk, even where the
  // field cannot show every one of its characters.
  if (!m_PickedName.empty() && m_Field.Text() == m_PickedShown) return m_PickedName;
  // Any edit makes the text differ from m_PickedShown, so the disk spelling is dropped and the
  // field's own text counts.
  return Utf8FromNarrow(m_Field.Text().c_str());
}

void CFileDialog::PickFile(int index) {
  m_PickedName = m_Names[static_cast<size_t>(index)];
  m_PickedShown = m_List.Item(index).label;
  m_Field.SetText(m_PickedShown);
  m_Note.clear();
}

DialogReaction CFileDialog::Activate(int index) {
  // Also covers "nothing selected", which arrives as a negative index.
  if (index < 0 || index >= m_List.Count()) return DialogReaction::None;
  const std::string& name = m_Names[static_cast<size_t>(index)];
  if (!m_List.Item(index).folder) {
    PickFile(index);
    return Confirm();
  }
  if (name == kParent) {
    // From "/songs/demo" this shows "/songs" with "demo" selected, so the user sees where they
    // came from. An empty parent is taken as the root.
    ShowFolder(FolderOf(m_Folder).empty() ? "/" : FolderOf(m_Folder), NameOf(m_Folder));
  } else {
    // JoinPath has built the new path before ShowFolder clears m_Names, which name refers into.
    ShowFolder(JoinPath(m_Folder, name), "");
  }
  return DialogReaction::Redraw;
}

DialogReaction CFileDialog::Refuse(const char* note) {
  m_Note = note;
  return DialogReaction::Redraw;
}

DialogReaction CFileDialog::Cancel() {
  m_Chosen.clear();
  return DialogReaction::Done;
}

DialogReaction CFileDialog::Confirm() {
  // With no name given, a selected folder is opened; otherwise the note asks for what the mode
  // needs.
  if (m_Field.Text().empty()) {
    int selected = m_List.Selected();
    if (selected >= 0 && m_List.Item(selected).folder) return Activate(selected);
    return Refuse(m_Mode == FileDialogMode::Save ? "Type a name" : "Choose a file");
  }
  std::string path = ResolvePath(m_Folder, TypedName());
  // A typed folder is entered, not chosen. The field is then emptied in Save mode too, because its
  // text named the folder and not a file.
  if (IsFolder(path.c_str())) {
    ShowFolder(path, "");
    m_Field.SetText("");
    m_Focus = Focus::List;
    return DialogReaction::Redraw;
  }
  const std::string folder = FolderOf(path);
  if (!IsFolder(folder.c_str())) return Refuse("Folder not found");
  if (m_Mode == FileDialogMode::Save) {
    // The extension goes on before the remaining checks, so length, existence and the replace
    // question concern the file that will really be named. The folder test is repeated because the
    // name may have changed.
    path = JoinPath(folder, ApplySaveExtension(NameOf(path), m_Ext.c_str()));
    if (IsFolder(path.c_str())) return Refuse("A folder has that name");
  }
  // Refused, never cut: a cut path would name another file.
  if (path.size() + 1 > m_PathLimit) return Refuse("Path too long");
  if (m_Mode == FileDialogMode::Open && !PathExists(path.c_str())) return Refuse("File not found");
  if (m_Mode == FileDialogMode::Save && PathExists(path.c_str())) {
    std::string shown = NarrowFromUtf8(NameOf(path).c_str(), '?');
    bool replace = AskReplace(Screen(), shown.c_str());
    if (!replace) return Refuse("Not replaced");
  }
  // Reached only when every check has passed; a refusal or a cancel leaves the remembered folder
  // as it was.
  m_Chosen = path;
  g_LastFolder = folder;
  return DialogReaction::Done;
}

DialogReaction CFileDialog::OnButton(int id) {
  if (id == kOk) {
    // OK on a folder chosen in the list opens it, as Enter does.
    int selected = m_List.Selected();
    if (m_Focus == Focus::List && selected >= 0 && m_List.Item(selected).folder) return Activate(selected);
    return Confirm();
  }
  if (id == kCancel) return Cancel();
  // A release off the held button gives id 0: nothing is chosen, and the dialog is drawn again.
  return DialogReaction::Redraw;
}

DialogReaction CFileDialog::OnKey(int vk) {
  switch (vk) {
    case VK_ESCAPE: return Cancel();
    case VK_RETURN: {
      int selected = m_List.Selected();
      // With the focus on the list, Enter acts on the selected row, so a file there is confirmed
      // at once.
      if (m_Focus == Focus::List && selected >= 0) return Activate(selected);
      return Confirm();
    }
    case VK_TAB: m_Focus = m_Focus == Focus::List ? Focus::Name : Focus::List; return DialogReaction::Redraw;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: break;
    case VK_HOME:
    case VK_END:
      // Home and End serve both parts: they go to the field while it has the focus, else to the
      // list.
      if (m_Focus == Focus::Name) return m_Field.HandleKey(vk) ? DialogReaction::Redraw : DialogReaction::None;
      break;
    default:
      // A key the field accepts also moves the focus there; one it does not know changes nothing.
      if (!m_Field.HandleKey(vk)) return DialogReaction::None;
      m_Focus = Focus::Name;
      return DialogReaction::Redraw;
  }
  m_Focus = Focus::List;
  m_List.HandleKey(vk);
  int selected = m_List.Selected();
  // Moving onto a file copies its name into the field; moving onto a folder leaves the field's
  // text alone.
  if (selected >= 0 && !m_List.Item(selected).folder) PickFile(selected);
  return DialogReaction::Redraw;
}

DialogReaction CFileDialog::OnChar(char c) {
  m_Focus = Focus::Name;
  // The focus moves even when the field refuses the character, but the note goes only when one was
  // accepted.
  if (m_Field.Type(c)) m_Note.clear();
  return DialogReaction::Redraw;
}

DialogReaction CFileDialog::OnStylus(uint32_t message, int x, int y) {
  if (message == MSG_STYLUS_DOWN) {
    // The part hit by the press is kept in m_Press, and later moves and the release go to that
    // part wherever the stylus is by then.
    m_Press = Press::None;
    if (m_Buttons.Press(x, y)) {
      m_Press = Press::Buttons;
    } else if (m_List.PressBar(x, y)) {
      m_Press = Press::Bar;
    } else if ((m_PressedRow = m_List.ItemAt(x, y)) >= 0) {
      m_Press = Press::Row;
      // Has to be read before Select, which would make it true every time.
      m_RowWasSelected = m_List.Selected() == m_PressedRow;
      m_Focus = Focus::List;
      m_List.Select(m_PressedRow);
    } else if (kNameRect.Contains(x, y)) {
      m_Press = Press::Name;
      m_Focus = Focus::Name;
      m_Field.PlaceCaret(x);
    } else {
      return DialogReaction::None;
    }
    return DialogReaction::Redraw;
  }
  if (message == MSG_STYLUS_MOVE) {
    if (m_Press == Press::Buttons) return m_Buttons.Move(x, y) ? DialogReaction::Redraw : DialogReaction::None;
    if (m_Press == Press::Bar) return m_List.DragBar(y) ? DialogReaction::Redraw : DialogReaction::None;
    return DialogReaction::None;
  }
  // The release.
  Press press = m_Press;
  m_Press = Press::None;
  switch (press) {
    case Press::Buttons: return OnButton(m_Buttons.Release(x, y));
    case Press::Bar: m_List.ReleaseBar(); return DialogReaction::None;
    case Press::Row: {
      // Sliding to another row cancels the action, though the pressed row stays selected.
      if (m_List.ItemAt(x, y) != m_PressedRow) return DialogReaction::None;
      // One tap opens a folder. A file needs two: the first selects it and fills the field, the
      // next finds it already selected and confirms.
      if (m_List.Item(m_PressedRow).folder || m_RowWasSelected) return Activate(m_PressedRow);
      PickFile(m_PressedRow);
      return DialogReaction::Redraw;
    }
    default: return DialogReaction::None;
  }
}

DialogReaction CFileDialog::OnWheel(int steps) {
  // Steps are positive away from the user, so one such step takes the top row from 10 to 7.
  m_List.ScrollTo(m_List.Top() - steps * kWheelRows);
  return DialogReaction::Redraw;
}

void CFileDialog::Paint(CSurface& surface) {
  surface.FillRect(0, 0, surface.m_Width, surface.m_Height, DialogColour(DialogPaint::Backdrop));
  DrawTitleBand(surface, kTitleRect, m_Title.c_str());
  // Centres text vertically: a strip 16 high with 10-pixel text gives 3. The note and name lines
  // reuse this offset.
  const int textDown = (kPathRect.Height() - DialogTextHeight()) / 2;

  surface.FillRect(kPathRect.x0, kPathRect.y0, kPathRect.x1, kPathRect.y1, DialogColour(DialogPaint::Face));
  // The final true cuts a long path at its start, so the innermost folder stays readable.
  DrawDialogText(surface, kPathRect.x0 + 3, kPathRect.y0 + textDown, kPathRect.Width() - 6, m_FolderShown.c_str(),
                 DialogColour(DialogPaint::Text), true);

  m_List.Draw(surface);

  surface.FillRect(kNoteRect.x0, kNoteRect.y0, kNoteRect.x1, kNoteRect.y1, DialogColour(DialogPaint::Face));
  bool warning = !m_Note.empty();
  // One line serves two purposes: the filter's description normally, the warning while a note is
  // set.
  DrawDialogText(surface, kNoteRect.x0 + 3, kNoteRect.y0 + textDown, kNoteRect.Width() - 6,
                 warning ? m_Note.c_str() : m_Filter.Description().c_str(),
                 DialogColour(warning ? DialogPaint::Warning : DialogPaint::Text));

  DrawDialogText(surface, 4, kNameRect.y0 + textDown, kNameRect.x0 - 6, "Name:", DialogColour(DialogPaint::LightText));
  m_Field.Draw(surface, m_Focus == Focus::Name);
  m_Buttons.Draw(surface);
}
