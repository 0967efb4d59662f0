#include "ui/KeyTable.h"

#include <utility>

#include "platform/InputMessages.h"

namespace {
constexpr KeyList kDesktopKeys = {{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_F1, VK_F2, VK_ESCAPE}};
constexpr int kMaxCollected = 16;

// Distinct non-zero key codes in the order they were found.
class KeySet {
public:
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

int CKeyTable::FindSlot(int vk) const {
  if (vk == 0) return -1;
  for (int slot = 0; slot < kKeyTableSize; ++slot)
    if (m_Keys[slot] == vk) return slot;
  return -1;
}

bool CKeyTable::IsPlayStop(int vk) const { return vk == VK_SPACE || Is(KEY_SLOT_START, vk); }

const KeyList& PlatformDefaultKeys() { return kDesktopKeys; }

void BuildKeyTable(CKeyTable& table, int orientation, const HardwareKeys& sources) {
  table = CKeyTable();
  KeySet set;
  for (int i = 0; i < sources.shellKeyEntryCount && sources.shellKeyEntries; ++i)
    set.Add(static_cast<int>(sources.shellKeyEntries[i] & 0xFFu));

  const KeyListPair* lists = sources.displayLibraryKeys ? sources.displayLibraryKeys : sources.extendedDisplayKeys;
  const KeyList* chosen = &kDesktopKeys;
  if (lists) {
    AddActionKeys(set, lists->portrait);
    AddActionKeys(set, lists->landscape);
    bool landscape = orientation == 1 || orientation == 3;
    chosen = landscape ? &lists->landscape : &lists->portrait;
  }
  for (int slot = 0; slot < kKeyListSize; ++slot) table.m_Keys[slot] = chosen->keys[slot];
  if (orientation == 2 || orientation == 3) {
    std::swap(table.m_Keys[KEY_SLOT_UP], table.m_Keys[KEY_SLOT_DOWN]);
    std::swap(table.m_Keys[KEY_SLOT_LEFT], table.m_Keys[KEY_SLOT_RIGHT]);
  }

  for (int slot = KEY_SLOT_START; slot < kKeyListSize; ++slot) set.Remove(table.m_Keys[slot]);
  // The last found first; only as many as the further slots hold.
  int further = 0;
  for (int i = set.Count() - 1; i >= 0 && further < kFurtherKeySlots; --i)
    table.m_Keys[kKeyListSize + further++] = set.At(i);
  if (further == 0) table.m_Keys[KEY_SLOT_PREVIEW] = kDefaultPreviewKey;
}

void LoadKeyTable(CKeyTable& table, int orientation) {
  // No shell key entries, display library or extended display information
  // exists on the desktop.
  BuildKeyTable(table, orientation, HardwareKeys());
}
