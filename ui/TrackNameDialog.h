#pragma once

class CScreenSurface;

constexpr int kTrackNameChars = 63;  // the name buffer holds this many and a terminator

// Asks for a track's name in a drawn modal dialog that opens with nameInOut
// (a narrow buffer of at least kTrackNameChars + 1 bytes). OK (1) copies the
// typed name, at most kTrackNameChars characters, into nameInOut; Cancel (2),
// or the window closing, leaves it unchanged.
int TrackNameDialog(CScreenSurface& screen, char* nameInOut);
