#pragma once

class CScreenSurface;

constexpr int kSongFinishMin = 1;    // bars
constexpr int kSongFinishMax = 999;  // bars

// Asks for the song's end in bars in a drawn modal dialog that opens with
// *valueInOut. OK (1) with 1..999 writes the value; a value outside keeps the
// dialog open. Cancel (2), or the window closing, leaves *valueInOut unchanged.
int SongFinishDialog(CScreenSurface& screen, int* valueInOut);
