#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "ui/DialogButtons.h"
#include "ui/DrawnDialog.h"
#include "ui/FileFilter.h"
#include "ui/ScrollList.h"
#include "ui/TextField.h"

enum class FileDialogMode { Open, Save };

// The full-screen file chooser of the open and save dialogs: a title, the
// folder's path, a list of its folders and of the files the filter lets
// through (folders first, each sorted by name, ".." to go up), the places
// (Home, the songs folder, Music), a name field and OK / Cancel. Tapping a folder opens it; tapping a file puts its name in
// the field and tapping it again chooses it. The direction and page keys move
// through the list, typing edits the name, Tab moves between the two, Enter
// is OK and Esc Cancel.
//
// OK with a name ("~" standing for the home folder): a folder's name opens that folder; a file is chosen when
// it exists (open) or its folder does (save). A saved name gets the caller's
// extension by the rule of ApplySaveExtension, and an existing file is
// replaced only when AskReplace says yes. A path that does not fit the
// caller's buffer is refused and the dialog stays open; so it does with a
// note for every other refusal.
class CFileDialog : public CDrawnDialog {
public:
  // Layout in screen pixels.
  static constexpr DialogRect kTitleRect{0, 0, 240, 20};
  static constexpr DialogRect kPathRect{4, 22, 236, 41};
  static constexpr int kRowHeight = 18;
  static constexpr int kListRows = 10;
  static constexpr DialogRect kListRect{4, 43, 236, 43 + 2 + kListRows * kRowHeight};
  // The places: the home folder, the songs folder and ~/Music.
  static constexpr DialogRect kHomeRect{4, 227, 78, 243};
  static constexpr DialogRect kSongsRect{83, 227, 157, 243};
  static constexpr DialogRect kMusicRect{162, 227, 236, 243};
  static constexpr DialogRect kNoteRect{4, 245, 236, 264};
  static constexpr DialogRect kNameRect{62, 266, 236, 285};
  static constexpr DialogRect kOkRect{30, 291, 110, 312};
  static constexpr DialogRect kCancelRect{130, 291, 210, 312};
  // The longest name the field takes (a file name on the desktop's file systems).
  static constexpr int kMaxNameChars = 255;

  // ext: the save extension (".song"); filter: the caller's filter list or
  // null for WAV files; pathLimit: the caller's buffer in bytes.
  CFileDialog(CScreenSurface& screen, FileDialogMode mode, const char* title, const char* ext, const char* filter,
              size_t pathLimit);

  // Shows a folder with a name in the field (before Run).
  void Open(const std::string& folder, const std::string& name);
  // The path chosen with OK; empty after Cancel.
  const std::string& Chosen() const { return m_Chosen; }

  const std::string& Folder() const { return m_Folder; }
  const CScrollList& List() const { return m_List; }
  const CTextField& Field() const { return m_Field; }
  // The line under the list: a refusal or a folder that cannot be read
  // (empty while there is none).
  const std::string& Note() const { return m_Note; }

protected:
  void Paint(CSurface& surface) override;
  DialogReaction OnKey(int vk) override;
  DialogReaction OnChar(char c) override;
  DialogReaction OnStylus(uint32_t message, int x, int y) override;
  DialogReaction OnWheel(int steps) override;

private:
  enum class Focus { List, Name };
  enum class Press { None, Buttons, Bar, Row, Name };

  void ShowFolder(const std::string& folder, const std::string& select);
  DialogReaction Activate(int index);
  void PickFile(int index);
  DialogReaction Confirm();
  DialogReaction Refuse(const char* note);
  DialogReaction Cancel();
  DialogReaction OnButton(int id);
  DialogReaction GoTo(const std::string& place);
  std::string TypedName() const;

  FileDialogMode m_Mode;
  std::string m_Title;
  std::string m_Ext;
  CFileFilter m_Filter;
  size_t m_PathLimit;
  std::string m_Folder;
  std::string m_FolderShown;
  std::vector<std::string> m_Names;  // each row's name as the file system spells it
  CScrollList m_List;
  CTextField m_Field;
  CDialogButtons m_Buttons;
  Focus m_Focus = Focus::List;
  Press m_Press = Press::None;
  int m_PressedRow = -1;
  bool m_RowWasSelected = false;
  std::string m_PickedName;   // the file picked from the list, as spelled on disk
  std::string m_PickedShown;  // and as the field shows it
  std::string m_Note;
  std::string m_Chosen;
};

// The folder the next file dialog opens on when its caller gives none: the
// last folder a dialog chose from, at first the songs folder (or the
// program's folder, or the working folder, when that is not there).
std::string FileDialogFolder();
void SetFileDialogFolder(const char* folder);
