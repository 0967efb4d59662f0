/*
 * Moves fixed-size fields between a file and memory in little-endian order. The typed functions
 * share two templates that go through a 64-bit integer, so integers and floating-point values take
 * the same path; the byte functions copy blocks unchanged. Each call continues at the stream's
 * current position, so fields must be read in the order they were written.
 */
#include "platform/BinaryFile.h"

#include <cstring>

namespace {
template <typename T>
bool ReadLittle(FILE* file, T* value) {
  uint8_t bytes[sizeof(T)];
  // A short read leaves the caller's value unchanged, though the stream may have moved.
  if (!file || fread(bytes, 1, sizeof(T), file) != sizeof(T)) return false;
  uint64_t raw = 0;
  // The first byte is the lowest: 0x34, 0x12 becomes 0x1234.
  for (size_t i = 0; i < sizeof(T); ++i) raw |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  // Copying the bits keeps a float's exact pattern, where a cast would convert the number.
  std::memcpy(value, &raw, sizeof(T));  // little-endian host
  return true;
}

template <typename T>
bool WriteLittle(FILE* file, T value) {
  uint64_t raw = 0;
  // The zeroed integer is wider than most fields; the value fills its low bytes, and only those
  // are written.
  std::memcpy(&raw, &value, sizeof(T));
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
  return file && fwrite(bytes, 1, sizeof(T), file) == sizeof(T);
}
}  // namespace

bool ReadU8(FILE* file, uint8_t* value) { return ReadLittle(file, value); }
bool ReadU16(FILE* file, uint16_t* value) { return ReadLittle(file, value); }
bool ReadI16(FILE* file, int16_t* value) { return ReadLittle(file, value); }
bool ReadU32(FILE* file, uint32_t* value) { return ReadLittle(file, value); }
bool ReadI32(FILE* file, int32_t* value) { return ReadLittle(file, value); }
bool ReadF32(FILE* file, float* value) { return ReadLittle(file, value); }
bool ReadF64(FILE* file, double* value) { return ReadLittle(file, value); }
bool ReadBytes(FILE* file, void* data, size_t size) {
  return file && fread(data, 1, size, file) == size;
}

bool WriteU8(FILE* file, uint8_t value) { return WriteLittle(file, value); }
bool WriteU16(FILE* file, uint16_t value) { return WriteLittle(file, value); }
bool WriteI16(FILE* file, int16_t value) { return WriteLittle(file, value); }
bool WriteU32(FILE* file, uint32_t value) { return WriteLittle(file, value); }
bool WriteI32(FILE* file, int32_t value) { return WriteLittle(file, value); }
bool WriteF32(FILE* file, float value) { return WriteLittle(file, value); }
bool WriteF64(FILE* file, double value) { return WriteLittle(file, value); }
bool WriteBytes(FILE* file, const void* data, size_t size) {
  return file && fwrite(data, 1, size, file) == size;
}

uint64_t BytesLeft(FILE* file) {
  if (!file) return 0;
  long here = ftell(file);
  if (here < 0 || fseek(file, 0, SEEK_END) != 0) return 0;
  long end = ftell(file);
  // The caller's position is put back, so a loader can ask in the middle of reading.
  fseek(file, here, SEEK_SET);
  return end > here ? static_cast<uint64_t>(end - here) : 0;
}
