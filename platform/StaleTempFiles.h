#pragma once
#include <ctime>
#include <string>

// Temporary files that earlier runs left behind when they were killed in the
// middle of a write (SIGKILL, a power cut): the atomic writer's
// "<name>.tmp-XXXXXX" beside songs, backups and exports, and an export's copy
// of the song "quavrion-export-XXXXXX.song" in the temporary folder.
//
// A file is removed only when it was last written before `before` (the start
// of this run) and no process is writing it: every writer holds an exclusive
// lock on its temporary file until it is renamed into place or deleted, so a
// copy of the program still at work keeps its files.

// Removes the stale files of both kinds in `folder`; how many went.
int RemoveStaleTempFiles(const std::string& folder, const timespec& before);
// Whether a file name is one the atomic writer or the export gives its
// temporary files.
bool IsTempFileName(const std::string& name);
