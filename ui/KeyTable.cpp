/*
 * Fills a table of key codes by slot and answers lookups in it. BuildKeyTable gathers candidate
 * buttons in a KeySet, writes one orientation's key list to the first eight slots, and puts
 * gathered keys that have no action slot into the slots after them. Code 0 marks an empty slot, so
 * lookups reject it before comparing.
 */
#include "ui/KeyTable.h"

#include <algorithm>
#include <utility>

#include "platform/InputMessages.h"

namespace {
constexpr KeyList kDesktopKeys = {{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_F1, VK_F2, VK_ESCAPE}};
constexpr int kMaxCollected = 16;

// Distinct non-zero key codes in the order they were found.
class KeySet {
public:
  // A repeated code keeps its earlier place, and new codes are dropped once sixteen are held.
  void Add(int code) {
    if (code == 0 || m_Count == kMaxCollected || Contains(code)) return;
    m_Codes[m_Count++] = static_cast<int16_t>(code);
  }
  bool Contains(int code) const {
    for (int i = 0; i < m_Count; ++i)
      if (m_Codes[i] == code) return true;
    return false;
  }
  void Remove(int code) {
    int kept = 0;
    for (int i = 0; i < m_Count; ++i)
      if (m_Codes[i] != code) m_Codes[kept++] = m_Codes[i];
    m_Count = kept;
  }
  int Count() const { return m_Count; }
  int16_t At(int i) const { return m_Codes[i]; }

private:
  int16_t m_Codes[kMaxCollected] = {};
  int m_Count = 0;
};

void AddActionKeys(KeySet& set, const KeyList& list) {
  for (int slot = KEY_SLOT_START; slot < kKeyListSize; ++slot) set.Add(list.keys[slot]);
}
}  // namespace

int16_t g_KeyTable[kKeyTableSize];

bool IsKeyInSlot(const int16_t* table, int slot, int vk) {
  return vk != 0 && slot >= 0 && slot < kKeyTableSize && table[slot] == vk;
}

int FindKeySlot(const int16_t* table, int vk) {
  if (vk == 0) return -1;
  for (int slot = 0; slot < kKeyTableSize; ++slot)
    if (table[slot] == vk) return slot;
  return -1;
}

bool IsPlayStopKey(const int16_t* table, int vk) { return vk == VK_SPACE || IsKeyInSlot(table, KEY_SLOT_START, vk); }

const KeyList& PlatformDefaultKeys() { return kDesktopKeys; }

void BuildKeyTable(int16_t* table, int orientation, const HardwareKeys& sources) {
  std::fill(table, table + kKeyTableSize, 0);
  KeySet set;
  for (int i = 0; i < sources.shellKeyEntryCount && sources.shellKeyEntries; ++i)
    set.Add(static_cast<int>(sources.shellKeyEntries[i] & 0xFFu));

  const KeyListPair* lists = sources.displayLibraryKeys ? sources.displayLibraryKeys : sources.extendedDisplayKeys;
  const KeyList* chosen = &kDesktopKeys;
  if (lists) {
    // Both orientations are collected, so an action key found only in the list not chosen can
    // still get a further slot.
    AddActionKeys(set, lists->portrait);
    AddActionKeys(set, lists->landscape);
    bool landscape = orientation == 1 || orientation == 3;
    chosen = landscape ? &lists->landscape : &lists->portrait;
  }
  for (int slot = 0; slot < kKeyListSize; ++slot) table[slot] = chosen->keys[slot];
  // Only the directions turn with the screen; the action keys keep their slots.
  if (orientation == 2 || orientation == 3) {
    std::swap(table[KEY_SLOT_UP], table[KEY_SLOT_DOWN]);
    std::swap(table[KEY_SLOT_LEFT], table[KEY_SLOT_RIGHT]);
  }

  // Must follow the fill above: a key that already has an action slot would otherwise turn up
  // again as a further button.
  for (int slot = KEY_SLOT_START; slot < kKeyListSize; ++slot) set.Remove(table[slot]);
  // The last found first; only as many as the further slots hold.
  int further = 0;
  // With shell entries 0x40C1 and 0x40C2 alone, the set holds 0xC1 and 0xC2, so slot 8 gets 0xC2
  // and slot 9 gets 0xC1.
  for (int i = set.Count() - 1; i >= 0 && further < kFurtherKeySlots; --i)
    table[kKeyListSize + further++] = set.At(i);
  if (further == 0) table[KEY_SLOT_PREVIEW] = kDefaultPreviewKey;
}

void LoadKeyTable(int16_t* table, int orientation) {
  // No shell key entries, display library or extended display information
  // exists on the desktop.
  BuildKeyTable(table, orientation, HardwareKeys());
}
