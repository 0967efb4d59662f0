#pragma once

struct CStylusDrag;

// The marker bar above the grids (the ruler): a press on a loop or song-end
// marker drags it; a press elsewhere moves the play position to the snapped
// tick under the stylus, and moving from there draws the loop range.
class CMarkerBarDrag {
public:
  // rulerX: the screen x of the ruler's left edge.
  static void Press(int x, int rulerX, CStylusDrag& drag);
  static void Move(int x, int rulerX, CStylusDrag& drag);

private:
  static int TickUnder(int x, int rulerX);
};
