/*
 * Checks the helpers that page owners share: turning a parameter value into text, converting it to
 * an int, and finding a descriptor by id. The lookup goes through the owner's GetPage, so a small
 * owner with a caller-supplied table, count and answer lets the tests steer what it sees, while a
 * plain CPageOwner shows the defaults.
 */
#include "ui/PageOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Format(float value, uint16_t flags) {
  char text[32];
  // The buffer size is passed along; the text is copied into the returned string before the local
  // buffer goes away.
  FormatParamValue(text, sizeof text, value, flags);
  return text;
}

TEST(PageOwnerTest, ValueFormattingByFlags) {
  const struct {
    float value;
    uint16_t flags;
    const char* text;
  } cases[] = {
      {2.7f, PARAM_INTEGER, "2"},  // truncated, not rounded
      {-2.7f, PARAM_INTEGER, "-2"},
      {2.7f, PARAM_TWO_DECIMALS, "2.70"},
      {2.7f, 0, "2.7"},
      {2.7f, PARAM_INTEGER | PARAM_TWO_DECIMALS, "2"},  // integer wins
      {0.125f, PARAM_CONTROLLER, "0.1"},                // other flags do not matter
      {1e20f, PARAM_INTEGER, "2147483647"},             // beyond int: the end of its range
      {NAN, PARAM_INTEGER, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.flags), c.text) << c.value << " " << c.flags;
}

// An owner with a fixed descriptor array (or none).
class CTableOwner : public CPageOwner {
public:
  CTableOwner(ParamDesc* table, int count, bool hasPage) : m_Table(table), m_Count(count), m_HasPage(hasPage) {}
  bool GetPage(ParamDesc** first, int* count) override {
    // Refusing leaves both outputs unset, so a caller may read them only after a true result.
    if (!m_HasPage) return false;
    *first = m_Table;
    *count = m_Count;
    return true;
  }
  ParamDesc* m_Table;
  int m_Count;
  bool m_HasPage;
};

TEST(PageOwnerTest, FindParamTakesTheFirstMatchOfAPage) {
  ParamDesc table[4] = {
      {0, 0, PARAM_KIND_LABEL, 0, 0, 0, 0, 0, 0, 0, "Title"},
      {5, 0, PARAM_KIND_KNOB, 0, 0, 0, 0, 0, 0, 1, "first"},
      {5, 0, PARAM_KIND_KNOB, 0, 0, 0, 0, 0, 0, 2, "second"},
      {7, 0, PARAM_KIND_KNOB, 0, 0, 0, 0, 0, 0, 3, "beyond the count"},
  };
  // The count of 3 hides the fourth entry, although the array holds it.
  CTableOwner owner(table, 3, true);
  // Compares addresses, so finding the second entry with id 5 would fail.
  EXPECT_EQ(FindParam(&owner, 5), &table[1]);
  EXPECT_EQ(FindParam(&owner, 0), &table[0]);
  EXPECT_EQ(FindParam(&owner, 7), nullptr);  // only the entries GetPage hands out
  CTableOwner empty(table, 0, true);
  EXPECT_EQ(FindParam(&empty, 0), nullptr);
  CTableOwner none(table, 3, false);
  EXPECT_EQ(FindParam(&none, 5), nullptr);
  EXPECT_EQ(FindParam(nullptr, 5), nullptr);

  CPageOwner plain;  // the root's defaults: no page, events not taken
  EXPECT_STREQ(plain.m_Name, "Unknown");
  EXPECT_STREQ(plain.m_GroupLabel, "Group");
  EXPECT_FALSE(plain.HandleEvent(nullptr));
  EXPECT_EQ(FindParam(&plain, 0), nullptr);
}

TEST(PageOwnerTest, ValueToIntTruncatesAndStaysDefined) {
  const struct {
    float value;
    int result;
  } cases[] = {{2.7f, 2}, {-2.7f, -2}, {NAN, 0}, {INFINITY, 2147483647}, {-INFINITY, -2147483647 - 1}, {3e9f, 2147483647}};
  // The lowest int appears as -2147483647 - 1 in the table because 2147483648 does not fit an int
  // before the minus applies.
  for (const auto& c : cases) EXPECT_EQ(ParamValueToInt(c.value), c.result) << c.value;
}

}  // namespace
