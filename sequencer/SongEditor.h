#pragma once
#include <cstdint>
#include <vector>

#include "sequencer/LiveRecorder.h"
#include "sequencer/NoteRecord.h"

class CSequencer;
class CSongEditListener;
class CTrackSet;
class CTransport;

// Which tracks an edit reaches: the piano roll edits the current track only,
// the track screen all sixteen.
struct EditScope {
  int track = 0;                  // the current track (channel)
  bool currentTrackOnly = false;  // true on the piano roll
};

// Row heights that turn vertical drag distances into pitches or tracks.
constexpr int kPitchRowPixels = 7;   // piano roll
constexpr int kTrackRowPixels = 19;  // track screen

// The one way the song's notes and controller points change: every edit of
// the menus, keys and stylus comes here, and each ends by rebuilding the play
// list (releasing, while the song plays, the channels whose notes it moved or
// removed, so that nothing hangs) and by telling the listener. Edits made
// during a stroke (a drag that draws several points) are one edit, rebuilt
// once at its end. Main thread only.
class CSongEditor {
public:
  CSongEditor(CTrackSet& song, CTrackSet& clipboard, CTransport& transport, CSequencer& sequencer)
      : m_Song(song), m_Clipboard(clipboard), m_Transport(transport), m_Sequencer(sequencer) {}

  // The undo history's hook; null for none.
  void SetListener(CSongEditListener* listener) { m_Listener = listener; }

  // ---- clipboard
  void Copy();
  void Cut(const EditScope& scope);
  // Pastes the clipboard at the play position (into the current track when
  // the clipboard holds notes of one track or on the piano roll) and moves
  // the position to the grid line at or after its end. The pasted material
  // stays selected, nothing else.
  void Paste(const EditScope& scope);
  // Repeats the selection right after itself, in whole bars: the bars it
  // touches are copied to the bars that follow them, and the copy becomes
  // the selection, so repeating it fills bar after bar. Goes through the
  // clipboard, which then holds the selection.
  void Duplicate(const EditScope& scope);

  // ---- selection
  // Every note and point between 0 and the song end.
  void SelectAll(const EditScope& scope);
  void DeselectAll();
  void DeleteSelection(const EditScope& scope);
  // Adds to the selection; the counts selected.
  int SelectNotes(int track, int fromTick, int toTick, int lowPitch, int highPitch);
  int SelectControllers(int track, int fromTick, int toTick, int param, int target);
  bool HasSelectedNote(int track) const;
  void SelectNote(NoteRecord* note) { note->m_Flags |= NOTE_SELECTED; }

  // ---- notes
  // Draws a note at the grid line at or before tick (length 0: one grid unit).
  NoteRecord* AddNoteAt(int track, int pitch, int tick, int velocity, int length);
  bool EraseNote(int track, NoteRecord* note);
  // A recorded take joins the song as one edit, its starts on the nearest
  // grid line when quantized. False when some notes found no memory.
  bool AddRecordedNotes(const std::vector<RecordedNote>& notes, bool quantize);
  // Notes of the track starting within one step of tick take the velocity; how many.
  int SetVelocityAt(int track, int velocity, int tick);
  void SetResizeMode(int track, bool resize);
  // Keeps a note's pending drag (pixels) on the grid and, for a resize, at
  // least one grid unit long.
  void ConstrainDrag(NoteRecord* note, int rowHeight) const;
  // Every selected note in reach records the stylus's distance from the drag
  // origin (pixels) as its pending move, constrained.
  void SetDragOffsets(const EditScope& scope, int dx, int dy, int rowHeight);
  // Commits the piano roll's pending moves and resizes of the track's notes.
  void ApplyNoteDrag(int track);
  // Commits the track screen's pending move: the selection moves in time and
  // across tracks, its controller points with it.
  void MoveSelectionAcrossTracks();

  // ---- controller points
  // A point of that parameter at that tick gets the value (added when missing).
  bool SetControllerAt(int track, int param, int target, int tick, int value);
  bool EraseControllerAt(int track, int param, int target, int tick);
  void DeleteControllers(int track);

  // ---- quantize to the transport's grid
  void QuantizeNotes(int track);
  void QuantizeTrack(int track);
  void QuantizeSong();

  // ---- strokes: the edits between Begin and End are rebuilt once, at End
  void BeginStroke();
  void EndStroke();

  // ---- song settings of the edit menu
  // The tick under a ruler x (negative x is 0), snapped to the nearest grid line.
  int SnapX(int x) const;
  void SetLoopStartHere();
  void SetLoopEndHere();
  void SetZoomFromMenu(int zoom);
  int MenuZoom() const { return m_MenuZoom; }
  // The song's length offered in bars: whole bars rounded up, plus one.
  int SongFinishBars() const;
  // The song ends after bars - 1 bars (1..999).
  void SetSongFinishBars(int bars);

  // The name of the edit under way ("Move Notes"), for the history; the
  // first change of a stroke names it. Null between edits.
  const char* EditName() const { return m_EditName ? m_EditName : "Edit"; }

  bool m_DragActive = false;  // a note drag is in progress

private:
  // Pastes the clipboard with its start at tick; the end of the pasted material.
  // ontoCurrentTrack: the notes of one track go to the current track.
  int PasteAt(const EditScope& scope, int tick, const char* name, bool ontoCurrentTrack);
  // Every change is framed by these: Before tells the listener, Changed
  // rebuilds (or, inside a stroke, defers the rebuild). `moved` are the
  // tracks whose sounding notes must be released.
  void Before(uint32_t tracks, const char* name);
  bool ResizingAny(int track) const;
  void Changed(uint32_t tracks, uint32_t moved);
  void Rebuild();
  uint32_t ScopeTracks(const EditScope& scope) const;
  void DeleteSelectedIn(uint32_t tracks);
  bool Playing() const;

  CTrackSet& m_Song;
  CTrackSet& m_Clipboard;
  CTransport& m_Transport;
  CSequencer& m_Sequencer;
  CSongEditListener* m_Listener = nullptr;
  int m_MenuZoom = 0;
  const char* m_EditName = nullptr;
  bool m_InStroke = false;
  uint32_t m_Announced = 0;  // tracks the listener was told about in this edit
  uint32_t m_Changed = 0;    // tracks changed in this edit
  uint32_t m_Moved = 0;      // channels to release when it is rebuilt
};
