#pragma once

class CStudio;
struct CStylusDrag;

// The stylus on the track screen's own areas: the track grid, the
// track-name column (picks the current channel) and the marker bar. Main
// thread only.
class CTrackScreenInput {
public:
  explicit CTrackScreenInput(CStudio& studio) : m_Studio(studio) {}

  // True when the press landed on one of the areas.
  bool StylusDown(int x, int y, CStylusDrag& drag);
  void StylusMove(int x, int y, CStylusDrag& drag);
  void StylusUp(CStylusDrag& drag);

private:
  CStudio& m_Studio;
};
