#pragma once

class CSurface;
class CTransport;

// Pieces that several screens draw the same way.

// Copies a full-screen background bitmap ("TRACKSCR", "VOICE", ...).
void DrawBackground(CSurface& surface, const char* bitmap);
// The band above the sub-page toolbar: (82, 132, 181) from y 282 to 287, a
// white line at y 282 and a (82, 132, 181) line at y 303.
void DrawBottomBand(CSurface& surface);
// Two lines of DISPLAYFONT, white, centred at y 120 and 140 ("No Options" /
// "Available"): what a view without widgets says.
void DrawEmptyViewNotice(CSurface& surface, const char* first, const char* second);
// The song-settings header of the track and piano-roll screens: position,
// grid, tempo, time signature and current channel in INFOFONT at y 1.
void DrawHeaderLine(CSurface& surface, CTransport& transport, int channel);
