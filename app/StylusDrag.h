#pragma once

// What a stylus press on a screen started, held until
// the release: at most one drag at a time. Main thread only.
enum class DragKind {
  None,
  Widget,    // a widget of the screen's list holds the stylus
  Scrub,     // the marker bar: position set at the press, a loop range drawn by moving
  Marker,    // a loop or song-end marker follows the stylus
  Audition,  // the piano roll's keyboard strip sounds the key under the stylus
  Drawing,   // the screen's drawing area (a sampler's loop points, PadSynth harmonics) edits the point
  RubberBand,  // a selection box from the press to the stylus (the view's selection box)
  MoveNotes,   // the selection follows the stylus and is committed at the release
  LaneDraw,    // the controller lane takes the value under the stylus
  LaneRange,   // the move tool selects a range of the lane's points
};

struct CStylusDrag {
  DragKind m_Kind = DragKind::None;
  int m_Marker = 0;                        // MARKER_* of a marker drag
  int m_StartTick = 0, m_CurrentTick = 0;  // where the drag began and is now
  int m_Channel = -1, m_Note = -1;         // the note an audition sounds, and where
  int m_LastX = -1, m_LastY = -1;          // the point a drawing drag edited last
  int m_OriginX = 0, m_OriginY = 0;        // where a move began, screen pixels

  void Reset() { *this = CStylusDrag(); }
  bool Active() const { return m_Kind != DragKind::None; }
};
