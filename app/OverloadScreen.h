#pragma once

class CScreenSurface;

// The "CPU" picture that the overload guard shows once it has stopped
// playback: presented at once, it stays until its button area is tapped or a
// key is pressed (or the window closes).
void ShowOverloadScreen(CScreenSurface& screen);
