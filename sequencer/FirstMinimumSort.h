#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Orders an array of record pointers by a key exactly as a selection sort
// does: for each position in turn, the first record with the smallest key
// among the rest is swapped into it. That order is not stable among equal
// keys, and stored songs and edits rely on it, so faster paths must give the
// very same result:
// - an array already in order is left as it is (every position already holds
//   the first minimum of the rest);
// - an ordered array with one record appended is a single carrying pass;
// - anything else uses a tournament tree that finds the same first minimum
//   in O(log n) per position.
// Runs on the main thread only (it may allocate the tree).
template <typename Record, typename KeyOf>
void FirstMinimumSort(Record** items, int count, KeyOf keyOf) {
  if (count < 2) return;
  int ordered = 1;
  while (ordered < count && keyOf(items[ordered - 1]) <= keyOf(items[ordered])) ++ordered;
  if (ordered == count) return;

  if (ordered == count - 1) {
    // The appended record is carried forward: at each position the rest is the
    // ordered tail plus the carried record at the end, so the first minimum is
    // the tail's head unless the carried record is strictly smaller.
    Record* carried = items[count - 1];
    for (int i = 0; i < count - 1; ++i) {
      if (keyOf(items[i]) > keyOf(carried)) std::swap(items[i], carried);
    }
    items[count - 1] = carried;
    return;
  }

  // Tournament tree over positions: each node holds the position of the first
  // smallest key below it; finished positions drop out.
  int leaves = 1;
  while (leaves < count) leaves <<= 1;
  constexpr int kNone = -1;
  std::vector<int> tree(static_cast<size_t>(leaves) * 2, kNone);
  // The keys side by side, swapped with their records: the comparisons then
  // stay in one array instead of reaching into every record.
  using Key = decltype(keyOf(items[0]));
  std::vector<Key> keys(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) keys[static_cast<size_t>(i)] = keyOf(items[i]);
  auto better = [&](int a, int b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    const Key ka = keys[static_cast<size_t>(a)];
    const Key kb = keys[static_cast<size_t>(b)];
    if (kb < ka) return b;
    if (ka < kb) return a;
    return a < b ? a : b;
  };
  auto update = [&](int position, bool present) {
    int node = leaves + position;
    tree[node] = present ? position : kNone;
    for (node >>= 1; node >= 1; node >>= 1) tree[node] = better(tree[2 * node], tree[2 * node + 1]);
  };
  for (int i = 0; i < count; ++i) tree[leaves + i] = i;
  for (int node = leaves - 1; node >= 1; --node) tree[node] = better(tree[2 * node], tree[2 * node + 1]);

  for (int i = 0; i < count - 1; ++i) {
    int first = tree[1];
    if (first != i) {
      std::swap(items[i], items[first]);
      std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(first)]);
      update(first, true);
    }
    update(i, false);
  }
}
