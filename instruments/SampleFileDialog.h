#pragma once
#include <cstddef>

// Asks the user for a WAV file to load into an instrument ("Load Sample").
// The file dialogs install the real chooser; until one is installed (and in
// tests) a chooser set by the caller supplies the path.
using SampleFileChooser = bool (*)(const char* title, const char* extension, char* path, size_t size);

// The file dialog's filter ("%s%c%s%c" pairs) of every sound file the
// instruments load.
extern const char kSampleFileFilter[];

void SetSampleFileChooser(SampleFileChooser chooser);
// False when no chooser is installed or the user cancelled.
bool ChooseSampleFile(const char* title, const char* extension, char* path, size_t size);
