/*
 * Checks how the table of 16 key codes is filled and searched. BuildKeyTable takes the first eight
 * slots from a platform list or the desktop defaults, turns the arrows to suit the orientation and
 * puts further buttons behind them; the lookup functions then compare a key with the slots. The
 * first test uses a fresh local table for each case, the second loads the global one.
 */
#include "ui/KeyTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/InputMessages.h"

namespace {
std::vector<int> Slots(const int16_t* table) { return std::vector<int>(table, table + kKeyTableSize); }

// A handheld's lists: the portrait codes, and the same buttons turned.
const KeyListPair kHandheld = {{{38, 40, 37, 39, 0xC3, 0xC1, 0xC2, 0xC4}},
                               {{37, 39, 40, 38, 0xC3, 0xC1, 0xC2, 0xC5}}};
}  // namespace

TEST(KeyTable, FillsFromThePlatformSourcesOrTheDesktopDefaults) {
  const uint32_t shellKeys[] = {0x40C1, 0x40C2, 0x40C5};
  const uint32_t manyKeys[] = {0x4001, 0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007, 0x4008, 0x4009, 0x400A};
  const uint32_t zeroLowByte[] = {0x4000, 0x40C7, 0x40C7};
  struct Case {
    const char* name;
    HardwareKeys sources;
    int orientation;
    std::vector<int> slots;
  };
  // The low byte of an entry is its key code, so 0x40C1 gives 0xC1. Of the ten buttons 1 to 10 the
  // last eight stay, from 10 down to 3. Where further buttons are found, they take the place of
  // the preview default F4 (115).
  const Case cases[] = {
      {"desktop: arrows, Enter, F1, F2, Esc, preview F4", {}, 0,
       {38, 40, 37, 39, 13, 112, 113, 27, 115, 0, 0, 0, 0, 0, 0, 0}},
      {"shell keys only: defaults, further buttons last found first", {shellKeys, 3, nullptr, nullptr}, 0,
       {38, 40, 37, 39, 13, 112, 113, 27, 0xC5, 0xC2, 0xC1, 0, 0, 0, 0, 0}},
      {"upside down swaps up/down and left/right", {}, 2,
       {40, 38, 39, 37, 13, 112, 113, 27, 115, 0, 0, 0, 0, 0, 0, 0}},
      {"only eight further buttons fit: the last eight", {manyKeys, 10, nullptr, nullptr}, 0,
       {38, 40, 37, 39, 13, 112, 113, 27, 10, 9, 8, 7, 6, 5, 4, 3}},
      {"a zero low byte and a repeated entry add nothing twice", {zeroLowByte, 3, nullptr, nullptr}, 0,
       {38, 40, 37, 39, 13, 112, 113, 27, 0xC7, 0, 0, 0, 0, 0, 0, 0}},
      // The action keys of both lists join the set; the four in use leave it.
      {"display library, portrait", {shellKeys, 3, &kHandheld, nullptr}, 0,
       {38, 40, 37, 39, 0xC3, 0xC1, 0xC2, 0xC4, 0xC5, 0, 0, 0, 0, 0, 0, 0}},
      {"display library, landscape", {nullptr, 0, &kHandheld, nullptr}, 1,
       {37, 39, 40, 38, 0xC3, 0xC1, 0xC2, 0xC5, 0xC4, 0, 0, 0, 0, 0, 0, 0}},
      {"landscape upside down", {nullptr, 0, &kHandheld, nullptr}, 3,
       {39, 37, 38, 40, 0xC3, 0xC1, 0xC2, 0xC5, 0xC4, 0, 0, 0, 0, 0, 0, 0}},
      {"extended information when the library is silent", {nullptr, 0, nullptr, &kHandheld}, 0,
       {38, 40, 37, 39, 0xC3, 0xC1, 0xC2, 0xC4, 0xC5, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int16_t table[kKeyTableSize] = {};
    // Only the case with ten buttons fills slot 15; in the others it has to come out as 0.
    table[15] = 99;  // cleared first
    BuildKeyTable(table, c.orientation, c.sources);
    EXPECT_EQ(Slots(table), c.slots) << c.name;
  }
}

TEST(KeyTable, DesktopKeysLeaveTheModifiersToTheGridAndSpacePlays) {
  int16_t* table = g_KeyTable;
  LoadKeyTable(table, 0);
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_EQ(FindKeySlot(table, vk), -1) << vk;
  EXPECT_TRUE(IsKeyInSlot(table, KEY_SLOT_ACTION3, VK_ESCAPE));
  EXPECT_TRUE(IsKeyInSlot(table, KEY_SLOT_PREVIEW, VK_F4));
  EXPECT_TRUE(IsPlayStopKey(table, VK_RETURN));
  // Space is not among the desktop defaults, so it is accepted apart from the table.
  EXPECT_TRUE(IsPlayStopKey(table, VK_SPACE));
  EXPECT_FALSE(IsPlayStopKey(table, VK_F1));
  // Unused slots hold 0, so a plain comparison would find code 0 in them. Slot 16 below lies just
  // past the table's end.
  EXPECT_FALSE(IsKeyInSlot(table, 9, 0)) << "an empty slot matches no key";
  EXPECT_FALSE(IsKeyInSlot(table, 16, VK_F4));
  EXPECT_EQ(FindKeySlot(table, 0), -1);
  for (int slot = 0; slot < kKeyListSize; ++slot) EXPECT_EQ(table[slot], PlatformDefaultKeys().keys[slot]);
}
