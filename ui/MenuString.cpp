/*
 * Splits a comma-separated menu string into ids and labels. NextMenuItem only measures: it moves
 * the caller's position past an item and leaves the text alone. CMenuString::Parse runs it over
 * its own copy and terminates each accepted item there, so the labels hold until the next Parse.
 */
#include "ui/MenuString.h"

#include <algorithm>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool NextMenuItem(const char* text, int maxChars, int& position, MenuItemSpan& item) {
  if (!text) return false;
  for (;;) {
    int start = position;
    if (start >= maxChars || text[start] == '\0') return false;
    int end = start;
    while (end < maxChars && text[end] != '\0' && text[end] != ',') ++end;
    bool cut = end == maxChars && text[end] != '\0' && text[end] != ',';
    position = end < maxChars && text[end] == ',' ? end + 1 : end;
    if (cut) return false;
    if (end == start) continue;  // two commas in a row
    item.start = start;
    item.length = end - start;
    bool wellFormed = item.length >= 2 && IsDigit(text[start]) && IsDigit(text[start + 1]);
    item.id = wellFormed ? (text[start] - '0') * 10 + (text[start + 1] - '0') : -1;
    return true;
  }
}

int CMenuString::Parse(const char* text, int maxItems, int maxChars) {
  m_Count = 0;
  maxItems = std::clamp(maxItems, 0, kDropDownMaxItems);
  maxChars = std::clamp(maxChars, 0, kDropDownMaxChars);
  if (!text) return 0;
  // The copy is taken first so that a caller's buffer may be reused at once.
  int length = 0;
  while (length < maxChars + 1 && length < kDropDownMaxChars + 1 && text[length] != '\0') ++length;
  int copied = std::min(length, kDropDownMaxChars);
  std::copy(text, text + copied, m_Text);
  m_Text[copied] = '\0';
  // One more character than the limit tells whether the last item was cut.
  char beyond = length > maxChars ? text[maxChars] : '\0';

  int position = 0;
  MenuItemSpan item;
  while (m_Count < maxItems && NextMenuItem(m_Text, maxChars, position, item)) {
    int end = item.start + item.length;
    // Needed at the full limit of 255: the copy then has its terminator at index 255, which hides
    // from NextMenuItem that the caller's text went on.
    bool cut = end == maxChars && beyond != '\0' && beyond != ',';
    if (cut) break;
    if (item.id < 0) continue;
    // Overwriting the comma does not stop the walk, because position already lies past it or at
    // the limit.
    m_Text[end] = '\0';
    m_Ids[m_Count] = item.id;
    m_Labels[m_Count] = m_Text + item.start + 2;
    ++m_Count;
  }
  return m_Count;
}
