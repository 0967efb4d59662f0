#pragma once

class CStudio;

// The song-settings header of the track and piano-roll screens (channel,
// grid, metre and tempo menus) and the piano roll's three buttons at its
// left edge (tool, lane, edit menu). Each area opens a drop-down menu with
// the current value marked. Main thread only.
class CHeaderMenus {
public:
  explicit CHeaderMenus(CStudio& studio) : m_Studio(studio) {}

  // True when (x, y) was one of the areas (the tap is used up, picked or not).
  bool HandleHeaderTap(int x, int y);

private:
  void PickChannel(int left, int bottom);
  void PickGrid(int left, int bottom);
  void PickMetre(int left, int bottom);
  void PickTempo(int left, int bottom);
  void PickTool();
  void PickLane();
  int Open(int x, int y, const char* menu);

  CStudio& m_Studio;
};
