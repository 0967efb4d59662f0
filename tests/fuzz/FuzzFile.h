#pragma once
// The fuzz input as a file on disk, for loaders that take a path.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline const char* FuzzInputPath(const uint8_t* data, size_t size) {
  static std::string path = "/tmp/quavrion-fuzz-" + std::to_string(getpid()) + ".bin";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  if (size) fwrite(data, 1, size, file);
  fclose(file);
  return path.c_str();
}
