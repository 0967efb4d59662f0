#pragma once

class CStudio;
struct CStylusDrag;

// The stylus on the piano roll's controller lane. The velocity lane sets the
// velocity of the notes starting under the stylus; any other lane takes a
// point of its parameter at the stylus (pen) or loses it (eraser), for as
// long as the stylus draws, as one edit. The move tool selects the lane's
// points between the press and the release. Main thread only.
class CControllerLaneGesture {
public:
  explicit CControllerLaneGesture(CStudio& studio) : m_Studio(studio) {}

  void Press(int x, int y, CStylusDrag& drag);
  void Move(int x, int y, CStylusDrag& drag);
  void Release(CStylusDrag& drag);

private:
  void DrawAt(int x, int y);

  CStudio& m_Studio;
};
