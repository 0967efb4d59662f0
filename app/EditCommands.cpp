/*
 * Turns an edit menu id or a Delete or Q key press into a call on the studio's song editor. The
 * current channel and screen are read at the moment of the call, so nothing is kept between
 * commands. Run leaves the screen unchecked, while the two keys do nothing away from the track
 * screen and the piano roll.
 */
#include "app/EditCommands.h"

#include "app/Studio.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/SongEditor.h"

EditScope CEditCommands::Scope() const { return EditScope{g_CurrentChannel, m_Studio.m_Screen == SCREEN_PIANO_ROLL}; }

bool CEditCommands::OnGridScreen() const {
  return m_Studio.m_Screen == SCREEN_TRACKS || m_Studio.m_Screen == SCREEN_PIANO_ROLL;
}

bool CEditCommands::Run(int id) {
  CSongEditor& editor = m_Studio.m_SongEditor;
  const int track = g_CurrentChannel;
  switch (id) {
    case EDIT_CUT: editor.Cut(Scope()); break;
    case EDIT_COPY: editor.Copy(); break;
    case EDIT_PASTE: editor.Paste(Scope()); break;
    case EDIT_SELECT_ALL: editor.SelectAll(Scope()); break;
    case EDIT_DUPLICATE: editor.Duplicate(Scope()); break;
    // The loop setters are the cases that open and name a history change here, so each must stay
    // between BeginChange and EndChange.
    case EDIT_LOOP_START:
      m_Studio.m_History.BeginChange();
      editor.SetLoopStartHere();
      m_Studio.m_History.EndChange("Loop Start");
      break;
    case EDIT_LOOP_END:
      m_Studio.m_History.BeginChange();
      editor.SetLoopEndHere();
      m_Studio.m_History.EndChange("Loop End");
      break;
    case EDIT_DELETE_CONTROLLERS: editor.DeleteControllers(track); break;
    case EDIT_QUANTIZE_NOTES: editor.QuantizeNotes(track); break;
    case EDIT_QUANTIZE_TRACK: editor.QuantizeTrack(track); break;
    case EDIT_QUANTIZE_SONG: editor.QuantizeSong(); break;
    // Ids such as EDIT_ZOOM (8) or EDIT_UNDO (16) end here, and false tells the caller that
    // nothing ran.
    default: return false;
  }
  return true;
}

void CEditCommands::DeleteKey() {
  if (OnGridScreen()) m_Studio.m_SongEditor.DeleteSelection(Scope());
}

void CEditCommands::QuantizeKey() {
  if (OnGridScreen()) m_Studio.m_SongEditor.QuantizeSong();
}
