#pragma once
#include <ctime>
#include <string>

// Temporary files that earlier runs left behind when they were killed in the
// middle of a write (SIGKILL, a power cut): the atomic writer's
// "<name>.tmp-XXXXXX" beside songs, backups and exports, and an export's copy
// of the song "quavrion-export-XXXXXX.song" in the temporary folder, and the
// scratch folders of the encoded exports ("quavrion-export-XXXXXX" in the
// temporary folder) and of the stems (".stems-XXXXXX" beside them).
//
// A file is removed only when it was last written before `before` (the start
// of this run) and no process is writing it: every writer holds an exclusive
// lock on its temporary file until it is renamed into place or deleted, so a
// copy of the program still at work keeps its files.

// Removes the atomic writer's stale files and the stems' stale scratch
// folders in `folder`, and with `exportCopies` (the temporary folder) the
// export's copies and scratch folders too; how many went.
int RemoveStaleTempFiles(const std::string& folder, const timespec& before, bool exportCopies = false);
// Whether a file name is one the atomic writer gives the temporary file of a
// file the program writes (a name with one of its extensions, so that
// another program's files of a like pattern are never taken).
bool IsTempFileName(const std::string& name);
// Whether it is the name of an export's copy of the song.
bool IsExportCopyName(const std::string& name);
// Whether it is the name of an export's or the stems' scratch folder (in
// the temporary folder, only the first counts).
bool IsScratchFolderName(const std::string& name, bool inTemporaryFolder);

// Holds `folder` (a scratch folder just made) locked for as long as the
// returned descriptor stays open, so that another copy's start-up never
// takes it for a killed run's; -1 when it cannot be locked. Close it after
// the folder is removed.
int LockScratchFolder(const std::string& folder);
