#include "platform/NarrowText.h"

#include <gtest/gtest.h>

TEST(NarrowText, Utf8BecomesTheNarrowSetAndBack) {
  struct Case {
    const char* utf8;
    const char* narrow;  // with '?' for what the set cannot hold
  };
  const Case cases[] = {
      {"Kick 01.wav", "Kick 01.wav"},
      {"caf\xC3\xA9 \xC3\x84", "caf\xE9 \xC4"},
      {"\xE2\x82\xAC\xE2\x80\x94\xC5\xB8", "\x80\x97\x9F"},    // euro, em dash, Y with diaeresis
      {"\xF0\x9F\x8E\xB5x", "?x"},                              // outside the set
      {"\xC3(", "?("},                                          // cut short
      {"\xC0\xAF\xED\xA0\x80", "???"},                          // overlong, surrogate
      {"\x80z", "?z"},                                          // a stray continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NarrowFromUtf8(c.utf8, '?'), c.narrow) << c.utf8;
    std::string narrow = c.narrow;
    if (narrow.find('?') == std::string::npos) {
      EXPECT_EQ(Utf8FromNarrow(narrow.c_str()), c.utf8);
    }
  }
  EXPECT_EQ(NarrowFromUtf8("a\xF0\x9F\x8E\xB5" "b", 0), "ab") << "dropped without a replacement";
  EXPECT_EQ(NarrowFromCodePoint(0x81), 0) << "a hole of the set";
}
