#pragma once
#include <string>

// Writes the font strips (BITMAP) and their metrics (INFO) into the
// resources folder; false if a file could not be written.
bool MakeFonts(const std::string& resources);
