#include "ui/MenuString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/DropDownMenu.h"

namespace {
struct Parsed {
  std::vector<int> ids;
  std::vector<std::string> labels;
};
Parsed ParseAll(const std::string& text, int maxItems = kDropDownMaxItems, int maxChars = kDropDownMaxChars) {
  CMenuString menu;
  int n = menu.Parse(text.c_str(), maxItems, maxChars);
  Parsed parsed;
  for (int i = 0; i < n; ++i) {
    parsed.ids.push_back(menu.Id(i));
    parsed.labels.push_back(menu.Label(i));
  }
  EXPECT_EQ(menu.Id(n), 0) << "past the items";
  EXPECT_STREQ(menu.Label(-1), "");
  return parsed;
}

// "01Item,02Item,..." of count items.
std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char item[16];
    std::snprintf(item, sizeof item, "%s%02dItem", i > 1 ? "," : "", i % 100);
    text += item;
  }
  return text;
}
}  // namespace

TEST(MenuString, ParsesIdsLabelsSeparatorsAndSkipsWhatIsNotAnItem) {
  struct Case {
    const char* text;
    std::vector<int> ids;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"01Yes,02No", {1, 2}, {"Yes", "No"}},
      {"01Cut,02Copy,03Paste,00,04Select All", {1, 2, 3, 0, 4}, {"Cut", "Copy", "Paste", "", "Select All"}},
      {"04#4/4,03#3/4,02#2/4", {4, 3, 2}, {"#4/4", "#3/4", "#2/4"}},
      {"01Follow Song \t:ON,,02Loop", {1, 2}, {"Follow Song \t:ON", "Loop"}},
      {",,05A,,", {5}, {"A"}},
      {"1Yes,AB,x9No,9,07Ok", {7}, {"Ok"}},  // fewer than two digits in front
      {"99", {99}, {""}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    Parsed parsed = ParseAll(c.text);
    EXPECT_EQ(parsed.ids, c.ids) << c.text;
    EXPECT_EQ(parsed.labels, c.labels) << c.text;
  }
  CMenuString none;
  EXPECT_EQ(none.Parse(nullptr, kDropDownMaxItems, kDropDownMaxChars), 0);
}

TEST(MenuString, KeepsToItsLimitsWithWholeItemsOnly) {
  EXPECT_EQ(ParseAll(Numbered(30)).ids.size(), 24u) << "a drop-down holds 24 items";
  EXPECT_EQ(ParseAll(Numbered(30), kPopupMaxItems, kPopupMaxChars).ids.size(), 12u);

  // 119 characters for a popup: an item reaching past them is left out.
  std::string text = "01" + std::string(110, 'a') + ",02bbbbbbbbbbb";  // 112 + 14 characters
  Parsed popup = ParseAll(text, kPopupMaxItems, kPopupMaxChars);
  EXPECT_EQ(popup.ids, std::vector<int>({1}));
  text = "01" + std::string(110, 'a') + ",02bbbb";  // exactly 119
  EXPECT_EQ(ParseAll(text, kPopupMaxItems, kPopupMaxChars).ids, std::vector<int>({1, 2}));
  text += ",03c";  // a comma right at the limit ends the last whole item
  EXPECT_EQ(ParseAll(text, kPopupMaxItems, kPopupMaxChars).ids, std::vector<int>({1, 2}));

  // A string far beyond 255 characters is read no further than that.
  std::string longLabel = "01" + std::string(300, 'x');
  EXPECT_TRUE(ParseAll(longLabel).ids.empty());
  std::string fits = "01" + std::string(253, 'x');  // 255 exactly
  ASSERT_EQ(ParseAll(fits).labels.size(), 1u);
  EXPECT_EQ(ParseAll(fits).labels[0].size(), 253u);
}

TEST(MenuString, MarkCurrentMarksOnlyTheItemWithThatId) {
  struct Case {
    int value;
    const char* text;
    const char* marked;
  };
  const Case cases[] = {
      {3, "04#4/4,03#3/4,02#2/4", "04#4/4,03*3/4,02#2/4"},
      {5, "04#4/4,03#3/4,02#2/4", "04#4/4,03#3/4,02#2/4"},  // no such item
      {4, "04*4/4,03#3/4", "04*4/4,03#3/4"},                // already marked
      {2, "01#x1,02x2,02#x2", "01#x1,02x2,02#x2"},          // the first with the id has no mark
      {0, "01#a,00,02#b", "01#a,00,02#b"},                  // a separator has no mark
      {1, "1#a,01#b", "1#a,01*b"},                          // malformed items are skipped
      {12, "01#01,12#12,13#13", "01#01,12*12,13#13"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    CDropDownMenu::MarkCurrent(c.value, text.data());
    EXPECT_EQ(text, c.marked) << c.value << " in " << c.text;
  }
  CDropDownMenu::MarkCurrent(1, nullptr);  // harmless
}
