#pragma once
#include <string>

// The folder that holds the backups of unsaved songs: a folder of the
// studio's own, so that no song or patch the musician saves can take a
// backup's name. It is created (private to the user) when it is missing;
// empty when that fails.
std::string BackupFolder();
