#pragma once

class CStudio;
struct CStylusDrag;

// The stylus on the track screen's grid: a press on a cell with notes or
// points selects them and moves the selection (in time by grid units, across
// tracks by rows) until the release commits it; a press on an empty cell
// starts a rubber band over tracks and whole grid units (Shift keeps what was
// selected). Everything it changes goes through the studio's song editor.
// Main thread only.
class CTrackGridGesture {
public:
  explicit CTrackGridGesture(CStudio& studio) : m_Studio(studio) {}

  void Press(int x, int y, CStylusDrag& drag);
  void Move(int x, int y, CStylusDrag& drag);
  void Release(CStylusDrag& drag);

private:
  // Selects the notes and points of the tracks between the ticks.
  int SelectCells(int firstTrack, int lastTrack, int fromTick, int toTick);

  CStudio& m_Studio;
};
