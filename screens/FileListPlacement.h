#pragma once
#include <string>

class CFileList;

// Where the song and patch views put the file list: (10, 28), 210 pixels
// wide, 19 rows. Aims it at `folder` (and the read-only `bundled` folder
// beside it, empty for none) with the pattern, and lists it.
void AimFileList(CFileList& list, const std::string& folder, const std::string& bundled, const char* pattern);
