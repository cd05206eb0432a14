/*
 * Joins directory and name pairs from a table and checks that exactly one slash stands between
 * them, however many either side brings, and that an empty side adds none.
 */
#include "platform/path_join.h"

#include <gtest/gtest.h>

TEST(PathJoin, OneSeparatorBetweenDirectoryAndName) {
  struct Case {
    const char* directory;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"inc", "a.bas", "inc/a.bas"},
      {"inc/", "a.bas", "inc/a.bas"},
      {"inc//", "/a.bas", "inc/a.bas"},
      {"/", "a.bas", "/a.bas"},
      {"", "a.bas", "a.bas"},
      {"", "/abs/a.bas", "/abs/a.bas"},
      {"inc", "", "inc"},
      {"/src/lib", "sub/a.bas", "/src/lib/sub/a.bas"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(corekit::joinPath(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
}
