#pragma once
#include <cstdint>
#include <cstdio>

// Little-endian fields read from and written to an open file, one at a time.
// Every call reports whether the whole field was transferred.

bool ReadU8(FILE* file, uint8_t* value);
bool ReadU16(FILE* file, uint16_t* value);
bool ReadI16(FILE* file, int16_t* value);
bool ReadU32(FILE* file, uint32_t* value);
bool ReadI32(FILE* file, int32_t* value);
bool ReadF32(FILE* file, float* value);
bool ReadF64(FILE* file, double* value);
bool ReadBytes(FILE* file, void* data, size_t size);

bool WriteU8(FILE* file, uint8_t value);
bool WriteU16(FILE* file, uint16_t value);
bool WriteI16(FILE* file, int16_t value);
bool WriteU32(FILE* file, uint32_t value);
bool WriteI32(FILE* file, int32_t value);
bool WriteF32(FILE* file, float value);
bool WriteF64(FILE* file, double value);
bool WriteBytes(FILE* file, const void* data, size_t size);

// Bytes from the current position to the end of the file (0 when unknown);
// loaders use it to refuse counts that the file cannot hold.
uint64_t BytesLeft(FILE* file);

// Little-endian numbers inside a memory image.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
