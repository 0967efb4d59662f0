#pragma once

class CScreenSurface;

constexpr int kTempoDialogMin = 30;   // BPM
constexpr int kTempoDialogMax = 500;  // BPM

// Asks for the tempo in a drawn modal dialog that opens with *valueInOut.
// OK (1) with 30..500 BPM writes the value; a value outside keeps the dialog
// open. Cancel (2), or the window closing, leaves *valueInOut unchanged.
int TempoDialog(CScreenSurface& screen, int* valueInOut);
