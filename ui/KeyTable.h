#pragma once
#include <cstdint>
// Placeholder until the toolkit's key table lands.
constexpr int KEY_SLOT_UP = 0, KEY_SLOT_DOWN = 1, KEY_SLOT_LEFT = 2, KEY_SLOT_RIGHT = 3, KEY_SLOT_START = 4,
              KEY_SLOT_ACTION1 = 5, KEY_SLOT_ACTION2 = 6, KEY_SLOT_ACTION3 = 7, KEY_SLOT_PREVIEW = 8;
extern int16_t g_KeyTable[16];
void LoadKeyTable(int16_t* table, int orientation);
