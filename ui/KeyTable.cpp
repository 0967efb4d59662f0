#include "ui/KeyTable.h"
int16_t g_KeyTable[16];
void LoadKeyTable(int16_t* table, int) {
  const int16_t keys[9] = {38, 40, 37, 39, 13, 112, 113, 27, 115};
  for (int i = 0; i < 16; ++i) table[i] = i < 9 ? keys[i] : 0;
}
