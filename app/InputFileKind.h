#pragma once
#include <string>

// What a file named by the user holds, told by its first bytes.
// Missing: it cannot be opened, or is no regular file (errno says why).
enum class InputKind { Song, Midi, Unknown, Missing };

InputKind ClassifyInputFile(const std::string& path);
