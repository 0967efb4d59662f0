#pragma once

// While a drag holds the stylus beyond a grid's left or right edge, the view
// scrolls one step per stylus move that way, within the song's scroll range.
class CGridScrolling {
public:
  static constexpr int kRightEdge = 228;

  // leftEdge: the grid's left edge on screen.
  static void FollowStylus(int x, int leftEdge);
};
