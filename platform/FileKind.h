#pragma once

// What a path names, symbolic links followed. Commands that take paths from
// the user check them with these before opening anything: reading a FIFO
// would wait forever, and writing over a device or the input itself would
// destroy something that is not ours to replace.
enum class FileKind { Missing, Regular, Other };

FileKind KindOfFile(const char* path);
// Both paths reach the same file (symbolic and hard links included).
bool IsSameFile(const char* first, const char* second);
