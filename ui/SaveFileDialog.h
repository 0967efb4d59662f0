#pragma once
#include <cstddef>

class CScreenSurface;

// Lets the user name a file to save, drawn on the screen as a modal dialog
// (ui/FileDialog.h). pathInOut holds the default on entry: a path opens its
// folder with its name in the field, a bare name opens FileDialogFolder().
// The chosen name gets ext by the rule of ApplySaveExtension ("demo" and
// "demo.txt" both save as demo.song), and an existing file is replaced only
// when the user answers yes to AskReplace. On OK pathInOut receives the path
// and true is returned; on Cancel, or when the window is closing, false with
// pathInOut unchanged. A path that would not fit pathSize bytes (terminator
// included) is refused in the dialog, never cut.
bool SaveFileDialog(CScreenSurface& screen, const char* title, char* pathInOut, size_t pathSize, const char* ext,
                    const char* filter);
