/*
 * Tests growth, self-assignment from views, copying, moving and truncation of a string that stores
 * its length and also keeps a closing NUL.
 */
#include "platform/core_string.h"

#include <gtest/gtest.h>

#include <string>

using corekit::CoreString;

TEST(CoreString, GrowsPastSixteenBitLengthsWithoutCutting) {
  CoreString s;
  EXPECT_STREQ(s.chars(), "");
  std::string expected;
  // Ten characters 10000 times give 100000, well past the 65535 a 16-bit length could hold.
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(s.append("0123456789"));
    expected += "0123456789";
  }
  ASSERT_TRUE(s.append('!'));
  expected += '!';
  EXPECT_EQ(s.length(), 100001u);
  EXPECT_EQ(s.view(), expected);
  EXPECT_EQ(s.chars()[s.length()], 0);
}

TEST(CoreString, KeepsNulBytesAndHandlesItsOwnTextAsSource) {
  CoreString s(std::string_view("a\0b", 3));
  EXPECT_EQ(s.length(), 3u);
  // Appending the text to itself must survive the reallocation.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(s.append(s.view()));
  // Six doublings of 3 bytes give 192, so the last copy starts at 189.
  EXPECT_EQ(s.length(), 3u * 64);
  EXPECT_EQ(s.view().substr(189), std::string_view("a\0b", 3));
  ASSERT_TRUE(s.assign(s.view().substr(1, 2)));
  EXPECT_EQ(s.view(), std::string_view("\0b", 2));
}

TEST(CoreString, CopiesAreIndependentAndMovesEmptyTheSource) {
  CoreString a("text");
  CoreString b(a);
  b.append(" more");
  EXPECT_EQ(a, "text");
  EXPECT_EQ(b, "text more");
  CoreString c(std::move(b));
  EXPECT_EQ(c, "text more");
  EXPECT_TRUE(b.empty());
  EXPECT_STREQ(b.chars(), "");
  a = c;
  c.truncate(4);
  EXPECT_EQ(a, "text more");
  EXPECT_EQ(c, "text");
  // A length beyond the end leaves the text alone; truncate does not pad.
  c.truncate(10);
  EXPECT_EQ(c, "text");
  c.clear();
  EXPECT_STREQ(c.chars(), "");
  EXPECT_TRUE(CoreString(static_cast<const char*>(nullptr)).empty());
}
