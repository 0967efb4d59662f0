#pragma once

class CSurface;
class CTransport;

// Draws the transport's bar ruler with its top-left corner at (x0, y0), the
// size the screen gave the transport (SetView): the darkened loop region,
// step, beat and bar lines with bar numbers, grid lines, the playhead, and
// the loop and song-end markers. Sets the transport's ruler clock.
void DrawRuler(CSurface& surface, CTransport& transport, int x0, int y0);
