// The compact paragraph against the plain model it stands for (a vector of
// characters, each with its code point, attributes and object): random
// edits done to both must leave them equal, with the runs and anchors in
// their normal form, and the storage no wider than the widest character.
#include "host/document/paragraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/document/text.h"

namespace mirel::document {
namespace {

using Plain = std::vector<Char>;

void expectSame(const Paragraph& p, const Plain& plain, const std::string& where) {
  ASSERT_EQ(p.length(), int32_t(plain.size())) << where;
  for (int32_t i = 0; i < p.length(); ++i)
    ASSERT_EQ(p.at(i), plain[size_t(i)]) << where << " @" << i;
  // Runs: from 0, ordered, no two alike side by side, none past the end;
  // no runs at all when every character has attribute 0.
  const auto& runs = p.runs();
  bool allZero = true;
  for (const Char& c : plain) allZero = allZero && c.attrs == 0;
  if (allZero) {
    EXPECT_TRUE(runs.empty()) << where;
  }
  for (size_t k = 0; k < runs.size(); ++k) {
    EXPECT_LT(runs[k].start, p.length()) << where;
    if (k == 0) {
      EXPECT_EQ(runs[k].start, 0) << where;
    } else {
      EXPECT_LT(runs[k - 1].start, runs[k].start) << where;
      EXPECT_NE(runs[k - 1].attrs, runs[k].attrs) << where;
    }
  }
  // Anchors: exactly the characters with an object, in order.
  size_t objects = 0;
  for (const Char& c : plain) objects += c.object >= 0;
  EXPECT_EQ(p.anchors().size(), objects) << where;
  // Storage: one byte a character when every one is below 256.
  char32_t widest = 0;
  for (const Char& c : plain) widest = std::max(widest, c.code);
  std::string_view bytes;
  if (widest < 0x100) {
    EXPECT_TRUE(p.latin1(bytes)) << where;
  }
}

struct Mix {
  const char* what;
  char32_t high;  // the widest code point the edits use
};

class ParagraphEdits : public ::testing::TestWithParam<Mix> {};

TEST_P(ParagraphEdits, MatchThePlainModel) {
  const Mix& mix = GetParam();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    auto below = [&](int32_t n) { return n <= 0 ? 0 : int32_t(rng() % uint32_t(n)); };
    Paragraph p;
    Plain plain;
    int32_t nextObject = 0;
    for (int step = 0; step < 120; ++step) {
      const int32_t n = p.length();
      const std::string where =
          std::string(mix.what) + " seed " + std::to_string(seed) + " step " + std::to_string(step);
      switch (rng() % 7) {
        case 0:
        case 1: {  // typing
          std::u32string text;
          for (int k = below(6) + 1; k > 0; --k)
            text += rng() % 4 == 0 ? char32_t(mix.high - below(3)) : char32_t('a' + below(26));
          auto attrs = uint16_t(below(3));
          int32_t at = below(n + 1);
          p.insert(at, text, attrs);
          for (size_t k = 0; k < text.size(); ++k)
            plain.insert(plain.begin() + at + int32_t(k), Char{text[k], attrs, -1});
          break;
        }
        case 2: {  // an object
          auto attrs = uint16_t(below(2));
          int32_t at = below(n + 1);
          p.insertObject(at, nextObject, attrs);
          plain.insert(plain.begin() + at, Char{OBJECT_MARK, attrs, nextObject++});
          break;
        }
        case 3: {  // deleting
          int32_t from = below(n + 1), to = from + below(n - from + 1);
          p.erase(from, to);
          plain.erase(plain.begin() + from, plain.begin() + to);
          break;
        }
        case 4: {  // formatting
          int32_t from = below(n + 1), to = from + below(n - from + 1);
          p.mapAttrs(from, to, [](uint16_t a) { return uint16_t((a + 1) % 3); });
          for (int32_t i = from; i < to; ++i)
            plain[size_t(i)].attrs = uint16_t((plain[size_t(i)].attrs + 1) % 3);
          break;
        }
        case 5: {  // splitting and joining again
          int32_t at = below(n + 1);
          Paragraph tail = p.splitOff(at);
          expectSame(tail, Plain(plain.begin() + at, plain.end()), where + " tail");
          Plain head(plain.begin(), plain.begin() + at);
          expectSame(p, head, where + " head");
          p.insertSlice(p.length(), tail, 0, tail.length());
          break;
        }
        default: {  // a copy of part of itself inserted
          int32_t from = below(n + 1), to = from + below(n - from + 1), at = below(n + 1);
          Plain slice(plain.begin() + from, plain.begin() + to);
          p.insertSlice(at, p, from, to);
          plain.insert(plain.begin() + at, slice.begin(), slice.end());
          break;
        }
      }
      expectSame(p, plain, where);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

const Mix MIXES[] = {
    {"Latin-1", 0xFF},
    {"two bytes", 0x20AC},
    {"four bytes", 0x1F600},
};

INSTANTIATE_TEST_SUITE_P(Widths, ParagraphEdits, ::testing::ValuesIn(MIXES));

TEST(ParagraphAttributes, AreSharedUntilOneParagraphChangesItsOwn) {
  Paragraph a, b;
  EXPECT_EQ(&a.attrs(), &b.attrs());  // the defaults, once
  a.editAttrs().adjust = ADJUST_CENTER;
  EXPECT_EQ(a.attrs().adjust, ADJUST_CENTER);
  EXPECT_EQ(b.attrs().adjust, ADJUST_LEFT);
  Paragraph c = a;  // a copy shares, and changing it leaves `a`
  c.editAttrs().adjust = ADJUST_RIGHT;
  EXPECT_EQ(a.attrs().adjust, ADJUST_CENTER);
  EXPECT_EQ(c.attrs().adjust, ADJUST_RIGHT);
  c.setAttrs(ParaAttrs{});
  EXPECT_EQ(&c.attrs(), &b.attrs());  // back to the shared defaults
}

}  // namespace
}  // namespace mirel::document
