#pragma once

// The menu string of every popup and drop-down menu: items separated by
// commas, each two decimal digits (the command id 00..99) followed by its
// label. "00" alone is a separator; in a drop-down a label may start with
// '#' (an option not selected) or '*' (the selected one) and may hold a tab
// before a second column. Empty items are skipped, and so are malformed ones
// (fewer than two digits in front).
constexpr int kDropDownMaxItems = 24;
constexpr int kDropDownMaxChars = 255;
constexpr int kPopupMaxItems = 12;
constexpr int kPopupMaxChars = 119;

// One item's place in a menu string.
struct MenuItemSpan {
  int start;   // index of its first id digit
  int length;  // characters up to the comma or the end
  int id;      // 0..99; -1 when the item is malformed
};

// Walks the items of text one by one within its first maxChars characters;
// an item cut by that limit is not returned. Start with position 0; false
// when no item is left.
bool NextMenuItem(const char* text, int maxChars, int& position, MenuItemSpan& item);

// A parsed copy of a menu string, the labels pointing into the copy.
class CMenuString {
public:
  // Copies and splits text, keeping at most maxItems whole items from its
  // first maxChars characters (both at most the drop-down's limits).
  // Returns the number of items.
  int Parse(const char* text, int maxItems, int maxChars);
  void Clear() { m_Count = 0; }
  int Count() const { return m_Count; }
  // The id and label of item index (0-based); 0 and "" outside the items.
  int Id(int index) const { return index >= 0 && index < m_Count ? m_Ids[index] : 0; }
  const char* Label(int index) const { return index >= 0 && index < m_Count ? m_Labels[index] : ""; }
  bool IsSeparator(int index) const { return Id(index) == 0 && Label(index)[0] == '\0'; }

private:
  char m_Text[kDropDownMaxChars + 1] = {};
  int m_Ids[kDropDownMaxItems] = {};
  const char* m_Labels[kDropDownMaxItems] = {};
  int m_Count = 0;
};
