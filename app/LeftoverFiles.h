#pragma once

// At start-up: removes the temporary files that earlier runs, killed in the
// middle of a save, a backup or an export, left in the folders the studio
// writes to (the preferences', songs' and patches' folders, the backups, the
// folder of the file it opens, the system's temporary folder, and the
// folders songs, patches and exports were written to since the last start). Files of a copy of
// the program still running are kept.
void RemoveLeftoverFiles(const char* openFile);
