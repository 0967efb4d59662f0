/*
 * Drives a text field directly through SetText, Type and HandleKey, with no window, and reads back
 * its text and caret after each call.
 */
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include "platform/InputMessages.h"

TEST(TextField, EditsAtTheCaretAndTheFirstCharacterReplacesTheOpeningText) {
  CTextField field(8, false);
  field.SetText("Bass");
  EXPECT_TRUE(field.AllSelected());
  EXPECT_TRUE(field.Type('P'));  // replaces the opening text
  EXPECT_EQ(field.Text(), "P");

  struct Step {
    int vk;   // 0: type the character
    char c;
    const char* text;
    int caret;
  };
  // The rows share one field, so each builds on the row before. From "1Pad" with the caret at 3,
  // Backspace takes the a on its left and Delete then takes the d on its right.
  const Step steps[] = {
      {0, 'a', "Pa", 2},      {0, 'd', "Pad", 3},    {VK_HOME, 0, "Pad", 0},  {0, '1', "1Pad", 1},
      {VK_END, 0, "1Pad", 4}, {VK_LEFT, 0, "1Pad", 3}, {VK_BACK, 0, "1Pd", 2}, {VK_DELETE, 0, "1P", 2},
      {VK_RIGHT, 0, "1P", 2}, {VK_HOME, 0, "1P", 0},  {VK_BACK, 0, "1P", 0},  {VK_DELETE, 0, "P", 0},
      {VK_LEFT, 0, "P", 0},
  };
  for (const Step& s : steps) {
    if (s.vk) {
      // A key the field handles returns true even when nothing changes, as with Backspace at caret
      // 0.
      EXPECT_TRUE(field.HandleKey(s.vk));
    } else {
      EXPECT_TRUE(field.Type(s.c));
    }
    EXPECT_EQ(field.Text(), s.text);
    EXPECT_EQ(field.Caret(), s.caret) << s.text;
  }
  EXPECT_FALSE(field.HandleKey(VK_UP));
}

TEST(TextField, RefusesPastItsLimitControlCharactersAndNonDigitsInNumbers) {
  CTextField name(3, false);
  name.SetText("toolong");
  EXPECT_EQ(name.Text(), "too");
  // End drops the selection left by SetText; otherwise x would replace the text instead of meeting
  // the limit.
  name.HandleKey(VK_END);
  EXPECT_FALSE(name.Type('x'));
  EXPECT_FALSE(name.Type('\t'));
  EXPECT_EQ(name.Text(), "too");

  CTextField number(5, true);
  number.SetText("120");
  EXPECT_FALSE(number.Type('-'));
  EXPECT_EQ(number.Text(), "120") << "a refused character leaves the selected text";
  EXPECT_TRUE(number.Type('9'));
  EXPECT_EQ(number.Text(), "9");
  number.HandleKey(VK_BACK);
  EXPECT_EQ(number.Text(), "");
}
