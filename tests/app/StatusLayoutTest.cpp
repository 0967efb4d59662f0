/*
 * Checks how a status text is split into styled lines and what the style table holds. Layout runs
 * the parser and copies the result into Line values, so whole layouts can be compared with a table
 * of expected ones.
 */
#include "app/StatusLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Line {
  std::string text;
  int style;
  bool operator==(const Line& other) const { return text == other.text && style == other.style; }
};
// Lets a failed comparison print a line as its style and quoted text, such as 2:'Import'.
std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.style << ":'" << line.text << "'"; }

std::vector<Line> Layout(const char* text) {
  StatusLayout layout;
  ParseStatusLayout(text, &layout);
  std::vector<Line> lines;
  // The text is taken by its length, not up to a terminating zero.
  for (int i = 0; i < layout.count; ++i)
    lines.push_back({std::string(layout.lines[i].text, layout.lines[i].length), layout.lines[i].style});
  return lines;
}
}  // namespace

TEST(StatusLayout, LinesAndFontSelectors) {
  struct Case {
    const char* text;
    std::vector<Line> lines;
  };
  // In "a||b|" the empty piece between two bars counts as a line, but the bar at the end opens no
  // further one.
  const Case cases[] = {
      {"Song Saved", {{"Song Saved", 0}}},
      {"#2Import|#4Complete", {{"Import", 2}, {"Complete", 4}}},  // two fonts, no box
      {"#2Import|Complete", {{"Import", 2}, {"Complete", 2}}},    // the choice holds
      {"#9Hidden", {}},
      {"#9Hidden|Also hidden|#1Shown", {{"Shown", 1}}},
      {"one|two\nthree|four", {{"one|two", 0}, {"three", 0}, {"four", 0}}},  // a feed ahead wins over '|'
      {"a||b|", {{"a", 0}, {"", 0}, {"b", 0}}},
      {"#x not a selector|#", {{"#x not a selector", 0}, {"#", 0}}},
      {"#3", {{"", 3}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Layout(c.text), c.lines) << c.text;
}

TEST(StatusLayout, StylesAndLineLimit) {
  EXPECT_TRUE(kStatusStyles[0].boxed);
  EXPECT_STREQ(kStatusStyles[0].font, "BUTTONFONT");
  EXPECT_STREQ(kStatusStyles[2].font, "INFOFONT");
  EXPECT_EQ(kStatusStyles[2].mode, 8);
  EXPECT_STREQ(kStatusStyles[3].font, "DISPLAYFONT");
  EXPECT_STREQ(kStatusStyles[4].font, "SMALL2");
  for (int style = 1; style < kStatusStyleCount; ++style) EXPECT_FALSE(kStatusStyles[style].boxed);

  // Every "x|" is one line, so this asks for ten lines more than the limit and the surplus must be
  // dropped.
  std::string many;
  for (int i = 0; i < kStatusMaxLines + 10; ++i) many += "x|";
  EXPECT_EQ(Layout(many.c_str()).size(), static_cast<size_t>(kStatusMaxLines));
  EXPECT_TRUE(Layout(nullptr).empty());
}
