/*
 * Writes fixed-width fields to a temporary file and reads them back, checking byte order and the
 * end of the file.
 */
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

TEST(BinaryFile, FieldsRoundTripLittleEndianAndShortReadsFail) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteU8(file, 0xAB));
  EXPECT_TRUE(WriteI32(file, -2));
  EXPECT_TRUE(WriteF32(file, 1.8518518f));
  EXPECT_TRUE(WriteF64(file, 3.0));
  EXPECT_TRUE(WriteU16(file, 0x1234));
  rewind(file);
  // Covers the U8 and the I32 together: AB, then FE FF FF FF.
  uint8_t bytes[5];
  ASSERT_TRUE(ReadBytes(file, bytes, 5));
  EXPECT_EQ(bytes[1], 0xFE);  // -2, lowest byte first
  EXPECT_EQ(bytes[4], 0xFF);
  float f;
  double d;
  uint16_t u;
  ASSERT_TRUE(ReadF32(file, &f));
  ASSERT_TRUE(ReadF64(file, &d));
  // Only the U16 is left, too short for the ReadI32 below.
  EXPECT_EQ(BytesLeft(file), 2u);
  ASSERT_TRUE(ReadU16(file, &u));
  EXPECT_FLOAT_EQ(f, 1.8518518f);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(u, 0x1234);
  int32_t more;
  EXPECT_FALSE(ReadI32(file, &more));
  fclose(file);
}
