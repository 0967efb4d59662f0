#pragma once

class CStudio;
struct CStylusDrag;

// The stylus on the piano roll's own areas: the note grid, the keyboard
// strip (auditions the key under the stylus on the current instrument), the
// marker bar and the controller lane. Main thread only.
class CPianoRollInput {
public:
  explicit CPianoRollInput(CStudio& studio) : m_Studio(studio) {}

  // True when the press landed on one of the areas.
  bool StylusDown(int x, int y, CStylusDrag& drag);
  void StylusMove(int x, int y, CStylusDrag& drag);
  void StylusUp(CStylusDrag& drag);

private:
  void StartAudition(int y, CStylusDrag& drag);
  void Sound(int note, CStylusDrag& drag);
  void Release(CStylusDrag& drag);

  CStudio& m_Studio;
};
