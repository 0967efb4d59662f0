/*
 * Looks resources up by type and name, and walks the whole list by index.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <string>

TEST(Resources, FoundByTypeAndNameIgnoringCase) {
  const std::string expected = "Quavrion resource probe\n";
  struct Case {
    const char* type;
    const char* name;
    bool found;
  };
  // Type and name must both match in full apart from case: a prefix, an added extension, an empty
  // name or a null type finds nothing.
  const Case cases[] = {
      {"TEST", "PROBE", true},  {"test", "probe", true},   {"Test", "pRoBe", true},
      {"TEST", "PROBE.txt", false}, {"BITMAP", "PROBE", false}, {"TEST", "PROB", false},
      {"TEST", "", false},      {nullptr, "PROBE", false},
  };
  for (const Case& c : cases) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(FindResource(c.type, c.name, &data, &size), c.found) << (c.type ? c.type : "null") << "/" << c.name;
    if (c.found) {
      // The text is built from pointer and size, so no terminator after the data is assumed.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), expected);
    }
  }
}

TEST(Resources, EveryResourceCanBeListed) {
  bool sawProbe = false;
  for (size_t i = 0; i < ResourceCount(); ++i) {
    const char *type = nullptr, *name = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(GetResource(i, &type, &name, &data, &size));
    const uint8_t* found = nullptr;
    // Each listed pair must lead back to a resource; the size may be passed as null.
    EXPECT_TRUE(FindResource(type, name, &found, nullptr)) << type << "/" << name;
    sawProbe = sawProbe || std::string(name) == "PROBE";
  }
  EXPECT_TRUE(sawProbe);
  // The count is one past the last index, so it is refused, even with null outputs.
  EXPECT_FALSE(GetResource(ResourceCount(), nullptr, nullptr, nullptr, nullptr));
}
