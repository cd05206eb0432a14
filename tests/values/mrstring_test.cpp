#include "runtime/values/mrstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "runtime/vm/vm.h"

using corekit::FAR_NULL;
using corekit::FarPtr;

namespace {

// MRSTRING is packed: the tests read its fields by value (FarPtr(s.text))
// and never bind references to them. Every test gives back all the far
// memory it takes and leaves no error code behind.
class MrString : public ::testing::Test {
 protected:
  void SetUp() override {
    ERRCODE = 0;
    blocksBefore_ = corekit::farLiveBlocks();
  }
  void TearDown() override {
    // DELETE() gives back the blocks of owned strings only; the texts that borrowed strings point
    // to are in texts_ and are freed next. Both must be gone before the blocks are counted.
    for (MRSTRING& s : strings_) s.DELETE();
    for (FarPtr p : texts_) corekit::farFree(p);
    EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore_) << "far blocks leaked";
    ERRCODE = 0;
  }

  // A far block holding exactly these bytes (no NUL added).
  FarPtr farBytes(std::string_view bytes) {
    FarPtr p = corekit::farAlloc(uint16_t(bytes.size()));
    std::memcpy(corekit::farResolve(p, uint32_t(bytes.size())), bytes.data(), bytes.size());
    texts_.push_back(p);
    return p;
  }
  // A far zero-terminated text.
  FarPtr farText(std::string_view text) { return farBytes(std::string(text) + '\0'); }

  // A fresh string, released at the end of the test.
  MRSTRING& fresh() { return strings_.emplace_back(MRSTRING{FAR_NULL, 0}); }
  MRSTRING& owned(std::string_view bytes) {
    MRSTRING& s = fresh();
    // An empty value stays a null text. COPY() with length 0 would look for a NUL, and farBytes()
    // adds none.
    if (!bytes.empty()) s.COPY(farBytes(bytes), short(bytes.size()));
    return s;
  }
  MRSTRING& borrowed(std::string_view bytes) {
    MRSTRING& s = fresh();
    s.SET(farBytes(bytes), short(bytes.size()));
    return s;
  }
  // Takes over a result such as that of SUBSTR(), so that its block is released with the other
  // strings.
  MRSTRING& keep(MRSTRING value) {
    MRSTRING& s = fresh();
    s = value;
    return s;
  }

  // Built from the length and not from the NUL, so that NULs inside a string take part in the
  // comparison.
  static std::string value(const MRSTRING& s) { return std::string(s.chars(), size_t(s.length())); }

 private:
  size_t blocksBefore_ = 0;
  std::vector<FarPtr> texts_;
  std::deque<MRSTRING> strings_;  // stable addresses
};

TEST_F(MrString, CopyOfATextStopsAtNulAndMakesAnEmptyStringOfALeadingNul) {
  struct Case {
    std::string bytes;
    short length;
    std::string expected;
  };
  const Case cases[] = {
      {std::string("ABC\0DE", 6), 0, "ABC"},  // 0: up to the NUL
      {std::string("\0ABCD", 5), 5, ""},      // a leading NUL: empty whatever the length
      {"ABCDEF", 3, "ABC"},                   // an explicit length
      {std::string("A\0B", 3), 3, std::string("A\0B", 3)},  // NULs after the first byte are kept
      {"ABC", -1, ""},                                      // a negative length
  };
  for (const Case& c : cases) {
    size_t before = corekit::farLiveBlocks();
    MRSTRING& s = fresh();
    s.COPY(farBytes(c.bytes), c.length);
    EXPECT_EQ(value(s), c.expected) << "length " << c.length;
    EXPECT_EQ(s.owned(), !c.expected.empty());
    if (c.expected.empty()) {
      // The one extra block is the source text made by farBytes(); the empty string itself takes
      // none.
      EXPECT_EQ(corekit::farLiveBlocks(), before + 1) << "no allocation";
    }
  }
  MRSTRING& s = owned("X");
  // The string held "X" before, so the copy also has to release that block, which the count in
  // TearDown() confirms.
  s.COPY(FAR_NULL, 3);
  EXPECT_EQ(FarPtr(s.text), FAR_NULL);
  EXPECT_EQ(uint16_t(s.info), 0);
}

TEST_F(MrString, SubstrClampsAndCopiesEveryByte) {
  struct Case {
    std::string text;
    short from, count;
    std::string expected;
  };
  // Positions count from 0. A negative start is moved to 0, and a negative count takes the rest
  // just as 0 does; a count past the end stops there.
  const Case cases[] = {
      {"ABC", -3, -1, "ABC"},
      {"ABC", 3, 1, ""},
      {"ABC", 1, 0, "BC"},  // 0: the whole tail
      {"ABC", 1, 1, "B"},
      {"ABC", 0, 100, "ABC"},
      {"", 0, 0, ""},
      // A NUL inside the string is a character like any other.
      {std::string("A\0BC", 4), 1, 2, std::string("\0B", 2)},
      {std::string("A\0BC", 4), 1, 0, std::string("\0BC", 3)},
  };
  for (const Case& c : cases) {
    MRSTRING& s = owned(c.text);
    MRSTRING& part = keep(s.SUBSTR(c.from, c.count));
    EXPECT_EQ(value(part), c.expected) << c.from << "," << c.count;
  }
}

TEST_F(MrString, SubstrTailOfABorrowedTextEndsWithTheString) {
  // A fixed-length field "ABCD" followed by other data in the same block.
  MRSTRING& field = fresh();
  // The string is only the first 4 bytes, so a tail that ran to the NUL would bring in XYZ as
  // well.
  field.SET(farText("ABCDXYZ"), 4);
  EXPECT_EQ(value(keep(field.SUBSTR(1, 0))), "BCD");
}

TEST_F(MrString, InsertOverwritesWithinTheLength) {
  struct Case {
    short position;
    std::string source, expected;
  };
  // The length stays 4 throughout: at position 3 only the X of XYZ fits, and at 4 or -1 nothing is
  // written.
  const Case cases[] = {
      {1, "XYZ", "AXYZ"}, {3, "XYZ", "ABCX"}, {4, "X", "ABCD"},
      {-1, "X", "ABCD"},  {0, "", "ABCD"},    {0, "WXYZ12", "WXYZ"},
  };
  for (const Case& c : cases) {
    MRSTRING& s = owned("ABCD");
    s.INSERT(c.position, owned(c.source));
    EXPECT_EQ(value(s), c.expected) << c.position << " " << c.source;
    EXPECT_EQ(s.length(), 4);
  }
}

TEST_F(MrString, ChangingABorrowedStringLeavesItsTextAlone) {
  FarPtr constant = farText("abcd");
  MRSTRING& a = fresh();
  // Both strings borrow the same constant, so a change made in place would show in the other one
  // and in the constant itself.
  a.SET(constant, 0);
  a.INSERT(1, owned("XY"));
  MRSTRING& b = fresh();
  b.SET(constant, 0);
  b.UPPER();
  EXPECT_EQ(value(a), "aXYd");
  EXPECT_EQ(value(b), "ABCD");
  EXPECT_TRUE(a.owned() && b.owned());
  EXPECT_STREQ(reinterpret_cast<char*>(corekit::farResolve(constant, 5)), "abcd");
}

TEST_F(MrString, CaseMappingTouchesOnlyAsciiLetters) {
  // '{' is the character right after 'z', as '[' is right after 'Z' below, so a range check that
  // goes one too far would change them.
  MRSTRING& up = owned("abc XYZ \xe4\xc4 1{");
  up.UPPER();
  EXPECT_EQ(value(up), "ABC XYZ \xe4\xc4 1{");
  MRSTRING& down = owned("abc XYZ \xe4\xc4 1[");
  down.LOWER();
  EXPECT_EQ(value(down), "abc xyz \xe4\xc4 1[");
}

TEST_F(MrString, ComparesUnsignedBytesWithAPrefixFirst) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"B", "AA", 1},
      {"AB", "AA", 1},
      {"AA", "AA", 0},
      {"ZZ", "AAA", 1},
      {"kohl", "m", -1},
      {"a", "ab", -1},
      {"ab", "a", 1},
      {"", "a", -1},
      {"\x80", "A", 1},                                      // bytes above 127 are large
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},  // NUL is a byte like any other
  };
  // Here == orders like strcmp() and gives 0 for equal strings, so it must not be read as a truth
  // value. Only the sign is compared, not the size of the difference.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases)
    EXPECT_EQ(sign(owned(c.a) == owned(c.b)), c.sign) << c.a << " vs " << c.b;

  MRSTRING& none = fresh();
  MRSTRING& zeroLength = fresh();
  // A null text and a text of length 0 are different states of the string but have to compare as
  // equal.
  zeroLength.SET(farText(""), 0);
  EXPECT_NE(FarPtr(zeroLength.text), FAR_NULL);
  EXPECT_EQ(none == zeroLength, 0);
  EXPECT_EQ(zeroLength == none, 0);
}

TEST_F(MrString, AppendCutsAtTheLongestString) {
  MRSTRING& a = fresh();
  a.COPY('a', 32000);
  MRSTRING& b = fresh();
  b.COPY('b', 1000);
  EXPECT_EQ(a += b, 0);
  // 32000 + 1000 would be 33000, so only the first 767 bytes of b are taken. The closing NUL lies
  // at 32767, behind the last character.
  EXPECT_EQ(a.length(), 32767);
  EXPECT_EQ(a.chars()[31999], 'a');
  EXPECT_EQ(a.chars()[32000], 'b');
  EXPECT_EQ(a.chars()[32767], 0);
}

TEST_F(MrString, AppendToItselfAndOfNothing) {
  MRSTRING& s = owned("ab");
  s += s;
  EXPECT_EQ(value(s), "abab");

  MRSTRING& e1 = fresh();
  MRSTRING& e2 = fresh();
  e1 += e2;
  EXPECT_EQ(FarPtr(e1.text), FAR_NULL);
  EXPECT_EQ(uint16_t(e1.info), 0);

  MRSTRING& b = borrowed("xy");
  b += e2;  // a borrowed string becomes owned even when nothing is added
  EXPECT_EQ(value(b), "xy");
  EXPECT_TRUE(b.owned());
}

// An owned string grows in place while its block has room; what it reads,
// its length and the bounds of its block are as with a fresh block.
TEST_F(MrString, AppendInPlaceKeepsValuesAndBounds) {
  struct Case {
    const char* what;
    std::string start;
    // The appended string, made from the string being appended to.
    MRSTRING (*appended)(MRSTRING& s);
    std::string expected;
  };
  const Case cases[] = {
      {"an owned text", "abc",
       [](MRSTRING&) {
         return MRSTRING{FAR_NULL, 0};
       },
       "abc"},
      {"itself", "abc", [](MRSTRING& s) { return s; }, "abcabc"},
      {"a borrowed view of its last byte and NUL", "abc",
       [](MRSTRING& s) {
         // The view covers offsets 2 and 3, and appending starts to write at 3. A plain forward
         // copy would replace the NUL with 'c' before reading it, so the result has to end in
         // "c\0" and not in "cc".
         return MRSTRING{corekit::farAdd(s.text, 2), 2};
       },
       std::string("abcc\0", 5)},
      {"a borrowed view of its start", "abcdef",
       [](MRSTRING& s) {
         // This view points to the start of the very block that grows, so its text must still be
         // readable if the string moves to another block.
         return MRSTRING{s.text, 4};
       },
       "abcdefabcd"},
  };
  for (const Case& c : cases) {
    MRSTRING& s = owned(c.start);
    // Holds only an address and an info word. For the row "itself" it shares the block of s and
    // may be out of date after the append, so it must not be released.
    MRSTRING other = c.appended(s);
    s += other;
    EXPECT_EQ(value(s), c.expected) << c.what;
    EXPECT_TRUE(s.owned()) << c.what;
    // A block that has spare room still reports just the text and its NUL, so code that checks
    // bounds sees no difference from a fresh block.
    EXPECT_EQ(corekit::farBlockSize(s.text), uint32_t(s.length()) + 1) << c.what;
    EXPECT_EQ(s.chars()[s.length()], 0) << c.what;
  }

  // Character by character past the room of several blocks.
  MRSTRING& grown = owned("x");
  MRSTRING& one = owned("y");
  std::string expected = "x";
  for (int i = 0; i < 300; ++i) {
    grown += one;
    expected += 'y';
    ASSERT_EQ(value(grown), expected);
    ASSERT_EQ(corekit::farBlockSize(grown.text), expected.size() + 1);
    ASSERT_EQ(corekit::farResolve(grown.text, uint32_t(expected.size()) + 2), nullptr)
        << "the room behind the string stays out of reach";
  }
}

TEST_F(MrString, AppendChangesOnlyTheStringAppendedTo) {
  MRSTRING& a = owned("ab");
  MRSTRING& copy = fresh();
  copy.SET(a);  // an owned copy of its own
  MRSTRING& view = fresh();
  view.SET(a.text, 2);  // borrowed from a's block
  a += owned("cd");
  EXPECT_EQ(value(a), "abcd");
  EXPECT_EQ(value(copy), "ab");
  EXPECT_EQ(value(view), "ab") << "a borrowed text keeps its own length";

  // A string whose length no longer matches its block is copied, not grown.
  MRSTRING& cut = owned("abcdef");
  // Shortens the string behind the back of its block: 3 characters would need 4 bytes, but the
  // block has 7. The append therefore makes a new block of 3 + 1 + 1 = 5 bytes.
  cut.info = uint16_t(3 | MRSTRING::OWNED);
  cut += owned("x");
  EXPECT_EQ(value(cut), "abcx");
  EXPECT_EQ(corekit::farBlockSize(cut.text), 5u);
}

TEST_F(MrString, AppendInPlaceThatFailsLeavesTheString) {
  MRSTRING& s = owned("abc");
  MRSTRING& tail = owned("de");
  FarPtr before = s.text;
  struct Case {
    const char* what;
    void (*fail)();
    void (*restore)();
  };
  // Static because the lambdas turn into plain function pointers and can't capture a local. It is
  // assigned on its own line so that each run reads the current cap.
  static size_t cap;
  cap = corekit::farCap();
  const Case cases[] = {
      {"the failure hook", [] { corekit::farFailAllocation(1); },
       [] { corekit::farFailAllocation(0); }},
      {"the cap", [] { corekit::farSetCap(corekit::farInUse() + 5); },
       [] { corekit::farSetCap(cap); }},
  };
  for (const Case& c : cases) {
    c.fail();
    s += tail;
    c.restore();
    EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY) << c.what;
    EXPECT_EQ(value(s), "abc") << c.what;
    EXPECT_EQ(FarPtr(s.text), before) << c.what;
    EXPECT_EQ(corekit::farBlockSize(s.text), 4u) << c.what;
    ERRCODE = 0;
  }
  s += tail;
  EXPECT_EQ(ERRCODE, 0);
  EXPECT_EQ(value(s), "abcde");
}

TEST_F(MrString, SetFromAnOwnedStringCopiesFromABorrowedOneShares) {
  MRSTRING& original = owned("text");
  MRSTRING& copy = fresh();
  copy.SET(original);
  EXPECT_NE(FarPtr(copy.text), FarPtr(original.text));
  // The copy must have its own block, or releasing the original would take its text away.
  original.DELETE();
  EXPECT_EQ(value(copy), "text");

  MRSTRING& lent = borrowed("lent");
  MRSTRING& share = fresh();
  share.SET(lent);
  EXPECT_EQ(FarPtr(share.text), FarPtr(lent.text));
  EXPECT_FALSE(share.owned());
}

TEST_F(MrString, TakeHandsOverTheCharactersWithoutACopy) {
  MRSTRING& source = owned("moved");
  const FarPtr block = source.text;
  MRSTRING& target = owned("old");
  corekit::farFailAllocation(0);  // counts from here
  target.TAKE(source);
  EXPECT_EQ(corekit::farAllocationsSince(), 0u);
  EXPECT_EQ(FarPtr(target.text), block);
  EXPECT_TRUE(target.owned());
  EXPECT_EQ(value(target), "moved");
  EXPECT_EQ(FarPtr(source.text), FAR_NULL);
  EXPECT_EQ(source.length(), 0);
  // From a borrowed string, as SET: the text is shared, the source emptied.
  MRSTRING& lent = borrowed("lent");
  const FarPtr text = lent.text;
  target.TAKE(lent);
  EXPECT_EQ(FarPtr(target.text), text);
  EXPECT_FALSE(target.owned());
  EXPECT_EQ(lent.length(), 0);
  // From itself: nothing changes.
  MRSTRING& self = owned("self");
  self.TAKE(self);
  EXPECT_EQ(value(self), "self");
  // A forged pair that claims one block: one owner, the block released once.
  MRSTRING& a = owned("pair");
  MRSTRING& b = fresh();
  b = a;  // the same block, both owned
  b.TAKE(a);
  EXPECT_EQ(value(b), "pair");
  EXPECT_EQ(a.length(), 0);
}

TEST_F(MrString, CopyIntoAnOwnedBlockThatFitsMakesNoBlock) {
  struct Case {
    const char* what;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"the same length", "abcd", "wxyz"},
      {"longer, within the block's room", "ab", "abcdef"},
  };
  for (const Case& c : cases) {
    MRSTRING& target = owned(c.before);
    const FarPtr block = target.text;
    MRSTRING& source = owned(c.after);
    corekit::farFailAllocation(0);
    target.COPY(source);
    EXPECT_EQ(value(target), c.after) << c.what;
    EXPECT_EQ(FarPtr(target.text), block) << c.what;
    EXPECT_EQ(corekit::farBlockSize(target.text), std::strlen(c.after) + 1) << c.what;
  }
  // The characters of the block itself, borrowed: they stay.
  MRSTRING& inner = owned("abcd");
  const MRSTRING view{inner.text, 3};
  inner.COPY(view);
  EXPECT_EQ(value(inner), "abc");
  // Shorter: a new block of the exact size, the old one released.
  MRSTRING& target = owned("abcdef");
  target.COPY(owned("xy"));
  EXPECT_EQ(value(target), "xy");
  EXPECT_EQ(corekit::farBlockSize(target.text), 3u);
  // A growth refused counts as the allocation that failed: 991, empty.
  MRSTRING& refused = owned("ab");
  MRSTRING& longer = owned("abcdef");
  corekit::farFailAllocation(1);
  refused.COPY(longer);
  corekit::farFailAllocation(0);
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(refused.length(), 0);
  ERRCODE = 0;
}

TEST_F(MrString, SetMeasuresUpToTheNulAndCutsAtTheLongestString) {
  MRSTRING& s = fresh();
  s.SET(farText("hello"), 0);
  EXPECT_EQ(s.length(), 5);
  EXPECT_FALSE(s.owned());

  // 40000 bytes without a NUL, then one: measured and cut at 32767.
  FarPtr big = farBytes(std::string(40000, 'x') + '\0');
  s.SET(big, 0);
  EXPECT_EQ(s.length(), 32767);
  EXPECT_FALSE(s.owned());
  MRSTRING& c = fresh();
  c.COPY(big, 0);
  EXPECT_EQ(c.length(), 32767);

  s.SET(farText("x"), -2);
  EXPECT_EQ(uint16_t(s.info), 0);
  EXPECT_FALSE(s.owned()) << "a negative length must not set the owned flag";
}

TEST_F(MrString, CopyAndSetOntoItselfKeepTheValue) {
  MRSTRING& a = owned("same");
  a.COPY(a);
  EXPECT_EQ(value(a), "same");
  a.SET(a);
  EXPECT_EQ(value(a), "same");
  // A copy from inside its own block reads the block before releasing it.
  a.COPY(corekit::farAdd(a.text, 1), 2);
  EXPECT_EQ(value(a), "am");
  // The source is a pointer into the string's own block, which must be read before the block is
  // released.
  a.COPYNATIVE(a.chars() + 1, 0);
  EXPECT_EQ(value(a), "m");

  MRSTRING& b = borrowed("lent");
  b.COPY(b);
  EXPECT_EQ(value(b), "lent");
  EXPECT_TRUE(b.owned());
}

TEST_F(MrString, BorrowingFromItsOwnBlockCopiesInstead) {
  MRSTRING& s = owned("HELLO");
  // Borrowing here would release the block that the new text lies in, so SET() makes a copy
  // although the text isn't owned by another string.
  s.SET(corekit::farAdd(s.text, 1), 3);
  EXPECT_TRUE(s.owned());
  EXPECT_EQ(value(s), "ELL");

  MRSTRING& t = owned("WORLD");
  MRSTRING& view = fresh();
  view.SET(corekit::farAdd(t.text, 1), 2);  // "OR", borrowed from t's block
  // From here on the view points to a block that t has released, so it isn't read again. Being
  // borrowed, it frees nothing in TearDown().
  t.SET(view);
  EXPECT_EQ(value(t), "OR");
  EXPECT_TRUE(t.owned());
}

TEST_F(MrString, EmptyStringsStillGiveUsableTexts) {
  MRSTRING& s = fresh();
  ASSERT_NE(s.chars(), nullptr);
  EXPECT_EQ(s.chars()[0], 0);
  // The string has a null text, yet callers get the address of a readable NUL and need no special
  // case for empty strings.
  FarPtr far = s.farChars();
  ASSERT_NE(far, FAR_NULL);
  unsigned char* p = corekit::farResolve(far, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 0);
  MRSTRING& full = owned("abc");
  EXPECT_EQ(full.farChars(), FarPtr(full.text));
}

TEST_F(MrString, ABorrowedTextThatIsGoneReadsAsEmpty) {
  FarPtr block = corekit::farAlloc(8);
  std::memcpy(corekit::farResolve(block, 8), "gone\0\0\0", 8);
  MRSTRING& s = fresh();
  s.SET(block, 4);
  // Freed by hand, which is why the block was not made with farBytes(): TearDown() would free it a
  // second time.
  corekit::farFree(block);

  EXPECT_EQ(s.chars()[0], 0);
  EXPECT_EQ(s.chars()[3], 0);  // length() bytes stay readable
  MRSTRING& copy = fresh();
  copy.COPY(s);
  EXPECT_EQ(copy.length(), 0);
  EXPECT_EQ(s == fresh(), 0);
  EXPECT_EQ(keep(s.SUBSTR(0, 2)).length(), 0);
  MRSTRING& tail = owned("end");
  // The lost text counts as empty, so only "end" remains, and the string now owns a block that can
  // be read again.
  s += tail;
  EXPECT_EQ(value(s), "end");

  MRSTRING& field = fresh();
  // Only 2 of the 4 bytes lie inside the block. The text then reads as empty as a whole and isn't
  // cut to the part that exists.
  field.SET(corekit::farAdd(farBytes("abcd"), 2), 4);  // runs past its block
  EXPECT_EQ(field.chars()[0], 0);
  copy.COPY(field);
  EXPECT_EQ(copy.length(), 0);
}

TEST_F(MrString, CopyOfACharacter) {
  MRSTRING& s = fresh();
  s.COPY('x', 3);
  EXPECT_EQ(value(s), "xxx");
  // A repeated NUL gives two real characters, unlike the copy of a text, where a leading NUL makes
  // an empty string.
  s.COPY('\0', 2);
  EXPECT_EQ(value(s), std::string(2, '\0'));
  s.COPY('x', 0);
  EXPECT_EQ(FarPtr(s.text), FAR_NULL);
  s.COPY('x', -5);
  EXPECT_EQ(FarPtr(s.text), FAR_NULL);
}

TEST_F(MrString, OutOfFarMemoryReportsError991) {
  MRSTRING& keepMe = owned("keep");
  MRSTRING& target = owned("old");
  MRSTRING& source = owned("new text");
  MRSTRING& lent = borrowed("lent");
  size_t cap = corekit::farCap();
  // No room for a single further byte.
  auto full = [] { corekit::farSetCap(corekit::farInUse()); };

  full();
  target.COPY(source);
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
  // A failed COPY() doesn't keep the old value, whereas += and UPPER() below leave their string
  // unchanged.
  EXPECT_EQ(FarPtr(target.text), FAR_NULL);
  ERRCODE = 0;

  // The cap is set afresh before each step, because the failed copy gave back the block of "old"
  // and left room under the previous cap.
  full();
  keepMe += source;
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(value(keepMe), "keep") << "+= leaves the string as it was";
  ERRCODE = 0;

  full();
  lent.UPPER();
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(value(lent), "lent");
  ERRCODE = 0;

  full();
  MRSTRING& part = keep(source.SUBSTR(1, 2));
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(part.length(), 0);

  // The cap outlives the test, so it has to be put back for the tests that follow.
  corekit::farSetCap(cap);
}

}  // namespace
