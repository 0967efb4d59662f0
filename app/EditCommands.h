#pragma once

class CStudio;
struct EditScope;

// Edit menu commands.
constexpr int EDIT_CUT = 1, EDIT_COPY = 2, EDIT_PASTE = 3, EDIT_SELECT_ALL = 4, EDIT_LOOP_START = 5,
              EDIT_LOOP_END = 6, EDIT_DELETE_CONTROLLERS = 7, EDIT_ZOOM = 8, EDIT_TRACK_NAME = 9,
              EDIT_QUANTIZE_NOTES = 10, EDIT_QUANTIZE_TRACK = 11, EDIT_QUANTIZE_SONG = 12, EDIT_SONG_FINISH = 13,
              EDIT_EXIT = 15, EDIT_UNDO = 16, EDIT_REDO = 17,
              EDIT_DUPLICATE = 18;

// The editing commands of the edit menu and of the Delete and Q keys, run on
// the studio's song editor for the current track and screen. Main thread only.
class CEditCommands {
public:
  explicit CEditCommands(CStudio& studio) : m_Studio(studio) {}

  // True when the id is one of the editing commands (and it ran).
  bool Run(int id);
  // Delete: the selection of the current screen's tracks. Q: quantize the
  // song. Both only on the track screen and the piano roll.
  void DeleteKey();
  void QuantizeKey();

private:
  EditScope Scope() const;
  bool OnGridScreen() const;

  CStudio& m_Studio;
};
