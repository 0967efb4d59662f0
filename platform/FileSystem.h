#pragma once
#include <string>
#include <vector>

// The file system services the file dialogs and the file commands need, with
// every failure reported rather than passed over. Paths are the system's own
// (UTF-8 on the desktop).

struct FolderEntry {
  std::string name;  // without the folder
  bool isFolder = false;
};

// The files and folders of one folder (never "." or ".."), sorted by name
// byte by byte, so that the same folder always lists the same way. A link
// counts as what it points to. False, and no entries, when the folder cannot
// be read (missing, not a folder, no permission).
bool ListFolder(const char* folder, std::vector<FolderEntry>* entries);

// Deletes one file (never a folder); false when it was not deleted.
bool RemoveFile(const char* path);

// Whether something exists at path, and whether it is a folder (links followed).
bool PathExists(const char* path);
bool IsFolder(const char* path);

// The path from the root: a relative path is taken from the current folder
// (and its links followed when it exists). Empty for an empty path.
std::string AbsolutePath(const char* path);
