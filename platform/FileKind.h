#pragma once
#include <cstdio>

// What a path names, symbolic links followed. Commands that take paths from
// the user check them with these before opening anything: reading a FIFO
// would wait forever, and writing over a device or the input itself would
// destroy something that is not ours to replace.
enum class FileKind { Missing, Regular, Other };

FileKind KindOfFile(const char* path);
// Both paths reach the same file (symbolic and hard links included).
bool IsSameFile(const char* first, const char* second);

// Opens a file for reading ("rb") only if it is a regular file. The check is
// made on the opened file itself and the open never waits (a FIFO with no
// writer would block it for ever), so nothing can swap the file in between.
// Null with errno set on failure: EISDIR for a folder, ESPIPE for a FIFO, a
// device or a socket.
FILE* OpenRegularFile(const char* path);
