#include "sequencer/FirstMinimumSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Item {
  int key;
  int id;
};

// The order the song model is defined by: a plain selection sort that swaps
// the first smallest of the rest into each position.
void ReferenceSelectionSort(std::vector<Item*>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < items.size(); ++j) {
      if (items[j]->key < items[best]->key) best = j;
    }
    std::swap(items[i], items[best]);
  }
}

std::vector<int> Ids(const std::vector<Item*>& items) {
  std::vector<int> ids;
  for (const Item* item : items) ids.push_back(item->id);
  return ids;
}

// Shapes that reach each path of the sort: already ordered, ordered with one
// record appended, and arbitrary orders with many equal keys.
// A pasted run: an ordered track with an ordered run appended.
enum class Shape { Random, Ordered, AppendedToOrdered, Reversed, RunAppendedToOrdered };

}  // namespace

TEST(FirstMinimumSortTest, GivesExactlyTheSelectionSortOrderIncludingTies) {
  struct Case {
    Shape shape;
    int count;
    int keyRange;  // small ranges give many ties
  };
  const Case cases[] = {
      {Shape::Random, 2, 2},      {Shape::Random, 7, 3},       {Shape::Random, 100, 5},
      {Shape::Random, 1000, 50},  {Shape::Random, 257, 100000}, {Shape::Ordered, 300, 10},
      {Shape::AppendedToOrdered, 300, 10}, {Shape::AppendedToOrdered, 50, 3},
      {Shape::Reversed, 200, 20},  {Shape::RunAppendedToOrdered, 400, 30}, {Shape::RunAppendedToOrdered, 60, 4},
  };
  std::mt19937 random(12345);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<Item> storage(c.count);
      for (int i = 0; i < c.count; ++i) storage[i] = {static_cast<int>(random() % c.keyRange), i};
      std::vector<Item*> items;
      for (Item& item : storage) items.push_back(&item);
      auto byKey = [](const Item* a, const Item* b) { return a->key < b->key; };
      if (c.shape == Shape::Ordered) std::stable_sort(items.begin(), items.end(), byKey);
      if (c.shape == Shape::AppendedToOrdered) std::stable_sort(items.begin(), items.end() - 1, byKey);
      if (c.shape == Shape::RunAppendedToOrdered) {
        std::stable_sort(items.begin(), items.end() - c.count / 5, byKey);
        std::stable_sort(items.end() - c.count / 5, items.end(), byKey);
      }
      if (c.shape == Shape::Reversed) {
        std::stable_sort(items.begin(), items.end(), byKey);
        std::reverse(items.begin(), items.end());
      }
      std::vector<Item*> expected = items;
      ReferenceSelectionSort(expected);
      FirstMinimumSort(items.data(), static_cast<int>(items.size()), [](const Item* item) { return item->key; });
      ASSERT_EQ(Ids(expected), Ids(items)) << "shape " << static_cast<int>(c.shape) << " count " << c.count;
    }
  }
}
