/*
 * Checks the note name, cents and octave that NameFrequency reports for a table of frequencies,
 * and its refusal of non-finite ones.
 */
#include "instruments/NoteName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(NoteName, NamesTheNearestNoteCountedUpFromA) {
  struct Case {
    double hz;
    const char* name;
    int cents, octave;
  };
  // Cents drop their fraction: 445 Hz lies 19.56 cents above A and gives 19, while 430 Hz lies
  // 39.8 below it and gives -39.
  const Case cases[] = {
      {440.0, "A ", 0, 5},   {880.0, "A ", 0, 5},  {466.17, "A#", 0, 5}, {261.63, "C ", 0, 4},
      {329.63, "E ", 0, 4},  {445.0, "A ", 19, 5}, {16.0, "C ", -37, 0},
      // Just below an A the name is the A at the top of the octave below.
      {430.0, "A ", -39, 4}, {15.9, "", 0, 0},     {0.0, "", 0, 0},
  };
  for (const Case& c : cases) {
    NoteName n;
    ASSERT_TRUE(NameFrequency(c.hz, &n)) << c.hz;
    EXPECT_EQ(std::string(n.name), c.name) << c.hz;
    EXPECT_EQ(n.cents, c.cents) << c.hz;
    EXPECT_EQ(n.octave, c.octave) << c.hz;
  }
  NoteName n;
  EXPECT_FALSE(NameFrequency(NAN, &n));
  EXPECT_FALSE(NameFrequency(INFINITY, &n));
  EXPECT_STREQ(n.name, "");
}
