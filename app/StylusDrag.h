#pragma once

// What a stylus press on the track or piano-roll screen started, held until
// the release: at most one drag at a time. Main thread only.
enum class DragKind {
  None,
  Widget,    // a widget of the screen's list holds the stylus
  Scrub,     // the marker bar: position set at the press, a loop range drawn by moving
  Marker,    // a loop or song-end marker follows the stylus
  Audition,  // the piano roll's keyboard strip sounds the key under the stylus
};

struct CStylusDrag {
  DragKind m_Kind = DragKind::None;
  int m_Marker = 0;                        // MARKER_* of a marker drag
  int m_StartTick = 0, m_CurrentTick = 0;  // where the drag began and is now
  int m_Channel = -1, m_Note = -1;         // the note an audition sounds, and where

  void Reset() { *this = CStylusDrag(); }
  bool Active() const { return m_Kind != DragKind::None; }
};
