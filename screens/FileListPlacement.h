#pragma once

class CFileList;

// Where the song and patch views put the file list: (10, 28), 210 pixels
// wide, 19 rows. Aims it at `folder` under the program's folder with the
// pattern, and lists it.
void AimFileList(CFileList& list, const char* folder, const char* pattern);
