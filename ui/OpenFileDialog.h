#pragma once
#include <cstddef>

class CScreenSurface;

// Lets the user choose an existing file, drawn on the screen as a modal
// dialog (ui/FileDialog.h), starting in FileDialogFolder(). On OK pathOut
// receives the chosen path exactly as it is on disk (kick.WAV stays
// kick.WAV) and true is returned; on Cancel, or when the window is closing,
// false with pathOut unchanged. A path that would not fit pathSize bytes
// (terminator included) is refused in the dialog, never cut. ext is the
// caller's extension (".wav") and does not change the path; filter is a
// description and pattern list ("%s%c%s%c"), null for WAV files.
bool OpenFileDialog(CScreenSurface& screen, const char* title, char* pathOut, size_t pathSize, const char* ext,
                    const char* filter);
