#pragma once
#include <cstdint>

// The keys the input handler and the modal loops listen to, as virtual-key
// codes (platform/InputMessages.h), one slot per meaning.
constexpr int kKeyTableSize = 16;
constexpr int KEY_SLOT_UP = 0;
constexpr int KEY_SLOT_DOWN = 1;
constexpr int KEY_SLOT_LEFT = 2;
constexpr int KEY_SLOT_RIGHT = 3;
constexpr int KEY_SLOT_START = 4;          // play / stop
constexpr int KEY_SLOT_ACTION1 = 5;  // first action key: options menu
constexpr int KEY_SLOT_ACTION2 = 6;  // second action key: edit menu
constexpr int KEY_SLOT_ACTION3 = 7;  // third action key: exit prompt
constexpr int KEY_SLOT_PREVIEW = 8;  // first further button: the preview note
constexpr int kKeyListSize = 8;            // slots 0..7
constexpr int kFurtherKeySlots = kKeyTableSize - kKeyListSize;

// A platform's key list in slot order: up, down, left, right, start, first,
// second and third action key.
struct KeyList {
  int16_t keys[kKeyListSize];
};
// The same buttons for the screen held upright and turned on its side.
struct KeyListPair {
  KeyList portrait;
  KeyList landscape;
};

// What the platform tells about its hardware buttons; a source that is not
// there is null / empty. On the desktop none of them exists.
struct HardwareKeys {
  // Names of the shell's key entries as numbers (entry "40C1" is 0x40C1);
  // the low byte is the button's key code.
  const uint32_t* shellKeyEntries = nullptr;
  int shellKeyEntryCount = 0;
  const KeyListPair* displayLibraryKeys = nullptr;  // the display library's default lists
  const KeyListPair* extendedDisplayKeys = nullptr;  // the display's extended information
};

// The program's key table (kKeyTableSize slots), filled once at start-up.
extern int16_t g_KeyTable[kKeyTableSize];

// Whether vk is the key of that slot of a table (an empty slot matches nothing).
bool IsKeyInSlot(const int16_t* table, int slot, int vk);
// The first slot of a table holding vk, or -1.
int FindKeySlot(const int16_t* table, int vk);
// Play and stop: the start key, and Space as in every desktop sequencer.
bool IsPlayStopKey(const int16_t* table, int vk);

// The list the platform's own input library would report. The desktop's
// action keys are never modifiers, so Ctrl, Shift and Alt stay free for the
// editing gestures: arrows, Enter, F1, F2, Esc.
const KeyList& PlatformDefaultKeys();
// The desktop's preview button when the platform reports no further button.
constexpr int16_t kDefaultPreviewKey = 115;  // F4

// Fills the table from what the platform reports (orientation 0..3: 2 and
// 3 are the portrait and landscape lists turned upside down). Slots 8..15
// hold the further buttons, the last found first.
void BuildKeyTable(int16_t* table, int orientation, const HardwareKeys& sources);
// The table (kKeyTableSize slots) for this platform; start-up calls it once
// with g_KeyTable and orientation 0.
void LoadKeyTable(int16_t* table, int orientation);
