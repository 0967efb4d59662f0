#pragma once

class CStudio;
struct CStylusDrag;

// The stylus on the piano roll's note grid: the pen (or Ctrl) draws a note,
// the eraser (or Alt) removes the one under the stylus, a press on a note
// moves the selection (or stretches it from a selected note's end) and a
// press on empty grid starts a rubber band (Shift keeps what was selected).
// Everything it changes goes through the studio's song editor; moves are
// committed at the release. Main thread only.
class CNoteGridGesture {
public:
  static constexpr int kPenVelocity = 32;
  static constexpr int kGracePixels = 6;  // how near a note's end a press still takes it

  explicit CNoteGridGesture(CStudio& studio) : m_Studio(studio) {}

  void Press(int x, int y, CStylusDrag& drag);
  void Move(int x, int y, CStylusDrag& drag);
  void Release(CStylusDrag& drag);

private:
  void StartRubberBand(int pitch, int tick, CStylusDrag& drag);
  void ScrollAtEdges(int x, int y);

  CStudio& m_Studio;
};
