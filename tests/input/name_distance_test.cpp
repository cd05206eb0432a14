// The edit distance behind "did you mean": case ignored, a transposition of
// neighbours one edit, and the same answer with a bound as without one
// wherever the distance lies within the bound.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compiler/input/diagnostic_notes.h"

using mirel::NameDistance;

TEST(NameDistance, CountsEditsIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"PRINT", "print", 0}, {"PRNIT", "PRINT", 1}, {"PRINTX", "PRINT", 1}, {"PRIT", "PRINT", 1},
      {"LFET$", "LEFT$", 1}, {"MID", "LEN", 3},     {"", "ABC", 3},         {"ABC", "", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(NameDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(NameDistance, ABoundChangesNoDistanceWithinIt) {
  std::mt19937 random(7);
  const auto name = [&] {
    std::string s(random() % 9, ' ');
    for (char& c : s) c = char('A' + random() % 4);  // few letters: many near names
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = name(), b = name();
    const int full = NameDistance(a.c_str(), b.c_str());
    for (int bound = 0; bound <= 3; ++bound) {
      const int bounded = NameDistance(a.c_str(), b.c_str(), bound);
      if (full <= bound)
        ASSERT_EQ(bounded, full) << a << " " << b << " " << bound;
      else
        ASSERT_GT(bounded, bound) << a << " " << b << " " << bound;
    }
  }
}
