#pragma once
#include <string>

// Writes every skin, background, toolbar and picture resource.
bool MakePictures(const std::string& resources);
