#pragma once
#include <string>
#include <vector>

// The folders outside the studio's own that songs, patches and exports were
// written to, kept in a list beside the backups: a write killed half way
// leaves its temporary file there, and the next start clears those folders
// too. Main thread only.

// Adds the folder of `path` (a file about to be written) to the list.
void NoteWrittenFolder(const std::string& path);
// At start-up: the folders the list holds, which is then emptied.
std::vector<std::string> TakeWrittenFolders();
