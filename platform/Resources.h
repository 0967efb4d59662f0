#pragma once
#include <cstddef>
#include <cstdint>

// The program's own resources, found by type and name with case ignored.
// The data stays valid for the whole run and must not be written.
bool FindResource(const char* type, const char* name, const uint8_t** data, size_t* size);

// Every resource in turn (for tools that list or draw them all).
size_t ResourceCount();
// False when index is out of range.
bool GetResource(size_t index, const char** type, const char** name, const uint8_t** data, size_t* size);
