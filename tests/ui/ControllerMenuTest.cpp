/*
 * Tests the comma-separated menu text built from an owner's parameter table. Each item is a
 * two-digit number, one more than the parameter's id, followed by its label; 01 is kept for
 * Volume. The tests cover which parameters are listed, where the text stops growing, and whether
 * the drop-down's parser finds the same items.
 */
#include "ui/ControllerMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingOwner.h"
#include "effects/Effect.h"

namespace {

// Counts separators plus one, so it holds only while no label contains a comma.
int Items(const std::string& menu) {
  if (menu.empty()) return 0;
  int items = 1;
  for (char c : menu) items += c == ',';
  return items;
}

TEST(ControllerMenuTest, ListsTheControllerParametersAfterVolume) {
  std::unique_ptr<CEffect> delay(CreateEffect(EFFECT_DELAY));
  ASSERT_TRUE(delay);
  EXPECT_STREQ(BuildControllerMenu(delay.get(), 0), "01Volume,02Decay,03Feedback");
  // Leaving out Volume does not renumber the rest.
  EXPECT_STREQ(BuildControllerMenu(delay.get(), 1), "02Decay,03Feedback");
  EXPECT_STREQ(BuildControllerMenu(nullptr, 0), "01Volume");
  EXPECT_STREQ(BuildControllerMenu(nullptr, 1), "");
  CRecordingOwner pageless;
  EXPECT_STREQ(BuildControllerMenu(&pageless, 0), "01Volume");
}

TEST(ControllerMenuTest, StaysWithinTheDropDownLimits) {
  // Forty controller parameters: only 24 items fit, none of them cut.
  std::vector<ParamDesc> many;
  for (int id = 1; id <= 40; ++id)
    many.push_back(MakeParamDesc(id, 0, PARAM_KIND_KNOB, PARAM_CONTROLLER, 0, 0, 0, 0, 1, 0, "P"));
  CRecordingOwner owner;
  // The owner points into the vector, so labels changed below reach the next menu without setting
  // the table again.
  owner.m_Table = many.data();
  owner.m_Count = static_cast<int>(many.size());
  std::string menu = BuildControllerMenu(&owner, 0);
  EXPECT_EQ(Items(menu), CONTROLLER_MENU_MAX_ITEMS);
  // Volume takes one of the 24 places, so the last parameter listed is id 23, numbered 24.
  EXPECT_EQ(menu.substr(menu.size() - 4), ",24P");

  // Long labels: whole items up to 255 characters.
  std::string label(60, 'x');
  for (ParamDesc& desc : many) desc.label = label.c_str();
  menu = BuildControllerMenu(&owner, 0);
  EXPECT_LE(menu.size(), static_cast<size_t>(CONTROLLER_MENU_MAX_CHARS));
  // Volume takes 8 characters and each further item 63 with its comma: three give 197, a fourth
  // would give 260.
  EXPECT_EQ(menu, "01Volume,02" + label + ",03" + label + ",04" + label);  // a fourth would pass 255

  // Only flagged parameters, and only ids that make a two-digit item.
  ParamDesc mixed[] = {
      MakeParamDesc(5, 0, PARAM_KIND_KNOB, 0, 0, 0, 0, 0, 1, 0, "Plain"),
      MakeParamDesc(98, 0, PARAM_KIND_KNOB, PARAM_CONTROLLER, 0, 0, 0, 0, 1, 0, "Last"),
      MakeParamDesc(99, 0, PARAM_KIND_KNOB, PARAM_CONTROLLER, 0, 0, 0, 0, 1, 0, "Beyond"),
  };
  // Id 5 lacks the flag, 98 becomes 99, and 99 would need three digits.
  owner.m_Table = mixed;
  owner.m_Count = 3;
  EXPECT_STREQ(BuildControllerMenu(&owner, 0), "01Volume,99Last");
}

}  // namespace

namespace {

// The drop-down's own parser reads every item back.
TEST(ControllerMenuTest, TheDropDownParsesEveryItem) {
  std::vector<ParamDesc> many;
  std::string label(30, 'y');
  for (int id = 1; id <= 40; ++id)
    many.push_back(MakeParamDesc(id, 0, PARAM_KIND_KNOB, PARAM_CONTROLLER, 0, 0, 0, 0, 1, 0, label.c_str()));
  CRecordingOwner owner;
  owner.m_Table = many.data();
  owner.m_Count = static_cast<int>(many.size());
  const char* menu = BuildControllerMenu(&owner, 0);
  int position = 0, items = 0;
  MenuItemSpan item;
  while (NextMenuItem(menu, kDropDownMaxChars, position, item)) {
    // Parameter ids run from 1 without gaps, so item numbers must follow on from Volume's 1.
    EXPECT_EQ(item.id, items + 1);
    ++items;
  }
  EXPECT_EQ(items, Items(menu));
}

}  // namespace
