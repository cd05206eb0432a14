// The standard functions at the level of their entries: results, the error
// each raises for bad arguments and the replacement it goes on with, the
// math-error rules, the random sequence, and the array functions on real
// array objects.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>

#include "runtime/library/array_functions.h"
#include "runtime/library/conversion_functions.h"
#include "runtime/library/date_time_functions.h"
#include "runtime/library/math_functions.h"
#include "runtime/library/random.h"
#include "runtime/library/string_functions.h"
#include "runtime/values/mrarray.h"
#include "tests/runtime/heap_counter.h"
#include "tests/runtime/library_fixture.h"

namespace mirel::test {
namespace {

using namespace mirel::library;

// ---- arithmetic --------------------------------------------------------------------

struct MathCase {
  const char* name;
  BuiltinEntry entry;
  double x;
  double result;  // the value, or the replacement after an error
  int16_t code;
};
// GoogleTest prints a failing parameter through this operator, so a failed case shows as "SQR(-4)"
// instead of a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const MathCase& c) {
  return out << c.name << "(" << c.x << ")";
}

// The case comes in through WithParamInterface because LibraryTest is a plain fixture that the
// TEST_F tests share. TestWithParam would bring in a second testing::Test base.
class MathFunction : public LibraryTest, public ::testing::WithParamInterface<MathCase> {};

TEST_P(MathFunction, GivesTheValueOrTheMathError) {
  const MathCase& c = GetParam();
  ArgBlock args;
  args.number(c.x);
  // The comparison allows a few units in the last place, which the trigonometric cases need: M_PI
  // / 4 is itself rounded, so its tangent comes out just beside 1. The call stands before the
  // check of ERRCODE because it is what sets the code.
  EXPECT_DOUBLE_EQ(number(c.entry, args), c.result);
  EXPECT_EQ(ERRCODE, c.code);
}

// After an error the entry still delivers a number. SQR of -4 takes the root of 4 and negates it,
// giving -2 with code 6. EXP of -1000 is expected as -DBL_MAX, although the true value lies next
// to zero, so a change that returns 0 on underflow breaks this table.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, MathFunction,
    ::testing::Values(MathCase{"ABS", ABS, -3.5, 3.5, 0}, MathCase{"ABS", ABS, 2, 2, 0},
                      MathCase{"SGN", SGN, -0.1, -1, 0}, MathCase{"SGN", SGN, 0, 0, 0},
                      MathCase{"SGN", SGN, 7, 1, 0}, MathCase{"SQR", SQR, 16, 4, 0},
                      MathCase{"ATN", ATN, 1, M_PI / 4, 0}, MathCase{"COS", COS, 0, 1, 0},
                      MathCase{"SIN", SIN, M_PI / 2, 1, 0}, MathCase{"TAN", TAN, M_PI / 4, 1, 0},
                      MathCase{"EXP", EXP, 1, M_E, 0}, MathCase{"LOG", LOG, M_E, 1, 0},
                      // Domain errors: 6, the square root of the magnitude negated for SQR,
                      // the largest double for the others.
                      MathCase{"SQR", SQR, -4, -2, ERR_OVERFLOW},
                      MathCase{"LOG", LOG, -1, DBL_MAX, ERR_OVERFLOW},
                      // A singularity: 5 and 0.
                      MathCase{"LOG", LOG, 0, 0, ERR_ILLEGAL_CALL},
                      // Overflow and underflow: 6.
                      MathCase{"EXP", EXP, 1000, DBL_MAX, ERR_OVERFLOW},
                      MathCase{"EXP", EXP, -1000, -DBL_MAX, ERR_OVERFLOW}));

// The sign bit is tested because -0.0 == 0.0 holds in floating point, so a comparison with 0 would
// pass for either sign.
TEST_F(LibraryTest, AbsOfNegativeZeroIsZero) {
  ArgBlock args;
  args.number(-0.0);
  EXPECT_FALSE(std::signbit(number(ABS, args)));
}

// ---- strings -----------------------------------------------------------------------

struct StringCase {
  const char* label;
  BuiltinEntry entry;
  // Fills the block when the test runs. The calls are chained in the order of the entry's
  // parameters, so swapping two of them changes which argument is which.
  std::function<void(ArgBlock&)> arguments;
  // A std::string and not a C string, because some expected results contain NUL bytes that a
  // comparison up to the terminator would miss.
  std::string result;  // the value, or the replacement after an error
  int16_t code;
};
std::ostream& operator<<(std::ostream& out, const StringCase& c) { return out << c.label; }

class StringFunction : public LibraryTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringFunction, GivesTheStringOrRaisesWithTheReplacement) {
  const StringCase& c = GetParam();
  ArgBlock args;
  c.arguments(args);
  // Taken after the arguments are built, so any far blocks they hold are in both counts and only
  // what the call leaves behind can make a difference.
  size_t liveBefore = corekit::farLiveBlocks();
  EXPECT_EQ(string(c.entry, args), c.result);
  EXPECT_EQ(ERRCODE, c.code);
  // The result was the only block made, and it is released.
  EXPECT_EQ(corekit::farLiveBlocks(), liveBefore);
}

// Built from a count, since construction from a literal would stop at the first NUL and give an
// empty string.
const std::string NULS(3, '\0');

// A result of one character is borrowed from the table of one-character
// texts that CHR uses: no far block is made for it, and it reads as the
// character.
TEST_F(LibraryTest, OneCharacterPartsMakeNoBlock) {
  // Each case leaves exactly one character by a different route. "MID ABC 3" passes length 0,
  // which means the rest of the string, and from position 3 that is just "C".
  const StringCase cases[] = {
      {"MID ABC 2 1", MID, [](ArgBlock& a) { a.string("ABC").integer(2).integer(1); }, "B", 0},
      {"MID ABC 3", MID, [](ArgBlock& a) { a.string("ABC").integer(3).integer(0); }, "C", 0},
      {"LEFT ABC 1", LEFT, [](ArgBlock& a) { a.string("ABC").integer(1); }, "A", 0},
      {"RIGHT ABC 1", RIGHT, [](ArgBlock& a) { a.string("ABC").integer(1); }, "C", 0},
      {"LTRIM", LTRIM, [](ArgBlock& a) { a.string("  Z"); }, "Z", 0},
      {"RTRIM", RTRIM, [](ArgBlock& a) { a.string("Y "); }, "Y", 0},
      {"MID NUL", MID, [](ArgBlock& a) { a.string(std::string("\0x", 2)).integer(1).integer(1); },
       std::string(1, '\0'), 0},
  };
  for (const StringCase& c : cases) {
    ArgBlock args;
    c.arguments(args);
    // Started again for each case and only after its arguments are built, so neither the blocks of
    // the arguments nor those of an earlier case enter the count.
    corekit::farFailAllocation(0);  // counts from here
    EXPECT_EQ(string(c.entry, args), c.result) << c.label;
    EXPECT_EQ(corekit::farAllocationsSince(), 0u) << c.label;
    EXPECT_EQ(ERRCODE, c.code) << c.label;
  }
}

// A bad count or start is replaced and the work goes on: LEFT with 0 raises 5 and takes one
// character, MID from 0 starts at 1, and MID with length -1 gives the rest. A length past the end
// is merely cut, without an error. STRING@ keeps the low byte of its code: 321 is 256 + 65, hence
// "A". Case conversion leaves bytes above ASCII alone and ends at a NUL. In new literals, a hex
// escape must not be followed by another hex digit, which it would swallow.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringFunction,
    ::testing::Values(
        StringCase{"LEFT ABC 2", LEFT, [](ArgBlock& a) { a.string("ABC").integer(2); }, "AB", 0},
        StringCase{"LEFT ABC 9", LEFT, [](ArgBlock& a) { a.string("ABC").integer(9); }, "ABC", 0},
        StringCase{"LEFT ABC 0", LEFT, [](ArgBlock& a) { a.string("ABC").integer(0); }, "A",
                   ERR_ILLEGAL_CALL},
        StringCase{"LEFT empty 1", LEFT, [](ArgBlock& a) { a.string("").integer(1); }, "", 0},
        StringCase{"RIGHT ABCDE 2", RIGHT, [](ArgBlock& a) { a.string("ABCDE").integer(2); }, "DE",
                   0},
        StringCase{"RIGHT ABC -1", RIGHT, [](ArgBlock& a) { a.string("ABC").integer(-1); }, "C",
                   ERR_ILLEGAL_CALL},
        StringCase{"MID ABCDE 2", MID, [](ArgBlock& a) { a.string("ABCDE").integer(2).omitted(); },
                   "BCDE", 0},
        StringCase{"MID ABCDE 2 0", MID,
                   [](ArgBlock& a) { a.string("ABCDE").integer(2).integer(0); }, "BCDE", 0},
        StringCase{"MID ABCDE 2 3", MID,
                   [](ArgBlock& a) { a.string("ABCDE").integer(2).integer(3); }, "BCD", 0},
        StringCase{"MID ABCDE 9", MID, [](ArgBlock& a) { a.string("ABCDE").integer(9).omitted(); },
                   "", 0},
        StringCase{"MID ABCDE 0 2", MID,
                   [](ArgBlock& a) { a.string("ABCDE").integer(0).integer(2); }, "AB",
                   ERR_ILLEGAL_CALL},
        StringCase{"MID ABCDE 3 -1", MID,
                   [](ArgBlock& a) { a.string("ABCDE").integer(3).integer(-1); }, "CDE",
                   ERR_ILLEGAL_CALL},
        // NUL bytes are characters like any other.
        StringCase{"MID of NULs", MID,
                   [](ArgBlock& a) { a.string(std::string("a\0\0b", 4)).integer(2).integer(2); },
                   std::string(2, '\0'), 0},
        StringCase{"LTRIM", LTRIM, [](ArgBlock& a) { a.string("  a b  "); }, "a b  ", 0},
        StringCase{"RTRIM", RTRIM, [](ArgBlock& a) { a.string("  a b  "); }, "  a b", 0},
        StringCase{"LTRIM blanks", LTRIM, [](ArgBlock& a) { a.string("   "); }, "", 0},
        StringCase{"RTRIM blanks", RTRIM, [](ArgBlock& a) { a.string("   "); }, "", 0},
        StringCase{"RTRIM tab", RTRIM, [](ArgBlock& a) { a.string("a\t"); }, "a\t", 0},
        StringCase{"UCASE", UCASE, [](ArgBlock& a) { a.string("aB\xE4z1"); }, "AB\xE4Z1", 0},
        StringCase{"LCASE", LCASE, [](ArgBlock& a) { a.string("aB\xC4Z1"); }, "ab\xC4z1", 0},
        StringCase{"UCASE to the NUL", UCASE,
                   [](ArgBlock& a) { a.string(std::string("ab\0cd", 5)); }, "AB", 0},
        StringCase{"STRING 3 xy", STRING, [](ArgBlock& a) { a.integer(3).string("xy"); }, "xxx", 0},
        StringCase{"STRING 3 empty", STRING, [](ArgBlock& a) { a.integer(3).string(""); }, NULS, 0},
        StringCase{"STRING 0 x", STRING, [](ArgBlock& a) { a.integer(0).string("x"); }, "x",
                   ERR_ILLEGAL_CALL},
        StringCase{"STRING@ 2 321", STRINGCODE, [](ArgBlock& a) { a.integer(2).integer(321); },
                   "AA", 0},
        StringCase{"STRING@ -5 65", STRINGCODE, [](ArgBlock& a) { a.integer(-5).integer(65); }, "A",
                   ERR_ILLEGAL_CALL}));

// The counterpart of StringCase for entries that take strings and give a number. The results are
// whole numbers, which a double holds exactly, so the test compares them without tolerance.
struct NumberCase {
  const char* label;
  BuiltinEntry entry;
  std::function<void(ArgBlock&)> arguments;
  double result;
  int16_t code;
};
std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.label; }

class StringNumber : public LibraryTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StringNumber, GivesTheNumberOrRaises) {
  const NumberCase& c = GetParam();
  ArgBlock args;
  c.arguments(args);
  EXPECT_EQ(number(c.entry, args), c.result);
  EXPECT_EQ(ERRCODE, c.code);
}

// Positions count from 1, and 0 means not found. In 40 times "A" plus "B", the text "AAB" can only
// end on character 41, so it starts at 39. A start of 1 in an empty string is already past its
// end, which is why that case raises 5 as well as giving 0.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringNumber,
    ::testing::Values(
        NumberCase{"LEN abc", LEN, [](ArgBlock& a) { a.string("abc"); }, 3, 0},
        NumberCase{"LEN empty", LEN, [](ArgBlock& a) { a.string(""); }, 0, 0},
        NumberCase{"LEN NULs", LEN, [](ArgBlock& a) { a.string(NULS); }, 3, 0},
        NumberCase{"INSTR 1 C", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("ABCABC").string("C"); }, 3, 0},
        NumberCase{"INSTR 4 C", INSTR,
                   [](ArgBlock& a) { a.integer(4).string("ABCABC").string("C"); }, 6, 0},
        NumberCase{"INSTR 1 BCA", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("ABCABC").string("BCA"); }, 2, 0},
        NumberCase{"INSTR 1 longer", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("AB").string("ABC"); }, 0, 0},
        NumberCase{"INSTR 5 at the end", INSTR,
                   [](ArgBlock& a) { a.integer(5).string("ABCABC").string("BC"); }, 5, 0},
        NumberCase{"INSTR 1 none", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("ABCABC").string("X"); }, 0, 0},
        NumberCase{"INSTR empty find", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("ABC").string(""); }, 0, 0},
        // The first byte of the find string recurs many times before a match.
        NumberCase{
            "INSTR after many false starts", INSTR,
            [](ArgBlock& a) { a.integer(1).string(std::string(40, 'A') + "B").string("AAB"); }, 39,
            0},
        NumberCase{"INSTR none after many false starts", INSTR,
                   [](ArgBlock& a) { a.integer(1).string(std::string(40, 'A')).string("AAB"); }, 0,
                   0},
        NumberCase{"INSTR from the middle of false starts", INSTR,
                   [](ArgBlock& a) {
                     // The run of "A" fills positions 4 to 33, so a search from 20 starts inside
                     // it. The "ABC" at position 1 must be ignored and the one at 34 found.
                     a.integer(20).string("ABC" + std::string(30, 'A') + "ABC").string("ABC");
                   },
                   34, 0},
        NumberCase{
            "INSTR long find string", INSTR,
            [](ArgBlock& a) {
              // "quick brow" at position 5 agrees for ten of the eleven characters and then meets
              // "s" instead of "n". The search has to go on from there to the full match at 23.
              a.integer(1).string("the quick browse, the quick brown fox").string("quick brown");
            },
            23, 0},
        NumberCase{"INSTR with NULs, at the very end", INSTR,
                   [](ArgBlock& a) {
                     std::string text;
                     // The explicit length 2 keeps the NUL in each piece. Twenty pieces make 40
                     // characters, so "xy" stands at 41 and ends on the last byte of the text,
                     // where a search that stops one position early would miss it.
                     for (int i = 0; i < 20; ++i) text += std::string("x\0", 2);
                     a.integer(1).string(text + "xy").string("xy");
                   },
                   41, 0},
        // A start past the end or below 1 raises 5 and searches from 1.
        NumberCase{"INSTR 7", INSTR, [](ArgBlock& a) { a.integer(7).string("ABCABC").string("C"); },
                   3, ERR_ILLEGAL_CALL},
        NumberCase{"INSTR 0", INSTR, [](ArgBlock& a) { a.integer(0).string("ABCABC").string("C"); },
                   3, ERR_ILLEGAL_CALL},
        NumberCase{"INSTR -1", INSTR,
                   [](ArgBlock& a) { a.integer(-1).string("ABCABC").string("C"); }, 3,
                   ERR_ILLEGAL_CALL},
        NumberCase{"INSTR in empty", INSTR,
                   [](ArgBlock& a) { a.integer(1).string("").string("C"); }, 0, ERR_ILLEGAL_CALL}));

TEST_F(LibraryTest, StringMakesTheLongestString) {
  ArgBlock args;
  // STRINGCODE takes the character as a number, so the dash is passed as its code. The count is
  // the upper limit itself, which must still succeed without an error.
  args.integer(MRSTRING::MAXLEN).integer('-');
  EXPECT_EQ(string(STRINGCODE, args), std::string(MRSTRING::MAXLEN, '-'));
  EXPECT_EQ(ERRCODE, 0);
}

// String building takes its memory from far memory alone, one block per
// result: the C++ heap is never touched.
TEST_F(LibraryTest, StringFunctionsNeverAllocateOnTheHeap) {
  // The argument blocks are built before the first reading of the counter, so any heap memory they
  // need is not charged to the functions. The string results are all longer than one character
  // ("Hello", "wor", "HELLO"), so none of them is served from the table of one-character texts.
  ArgBlock left, mid, instr, upper, trimmed;
  left.string("Hello, world").integer(5);
  mid.string("Hello, world").integer(8).integer(3);
  instr.integer(1).string("Hello, world").string("wor");
  upper.string("Hello");
  trimmed.string("  x  ");
  Result result{};
  uint64_t before = heapAllocations();
  ::operator delete(::operator new(8));  // the counter sees the heap
  // Without this proof that the counter moves, the final check would also pass with a counter that
  // never counts. The baseline is then read again to leave the probe out.
  ASSERT_EQ(heapAllocations(), before + 1);
  before = heapAllocations();
  for (int i = 0; i < 100; ++i) {
    const std::pair<BuiltinEntry, ArgBlock*> calls[] = {
        {LEFT, &left}, {MID, &mid}, {UCASE, &upper}, {RTRIM, &trimmed}, {LTRIM, &trimmed}};
    for (auto [entry, args] : calls) {
      // Each entry starts from a zeroed result, so it does not see the descriptor that the
      // previous call left and that was already released.
      result = {};
      entry(args->data(), result.data());
      // The entries are called directly and the result is released in place, because turning it
      // into a std::string could itself allocate on the heap and spoil the count.
      reinterpret_cast<MRSTRING*>(result.data())->DELETE();
    }
    INSTR(instr.data(), result.data());
  }
  EXPECT_EQ(heapAllocations(), before);
}

class Rplstr : public LibraryTest {
 protected:
  // Calls RPLSTR on a target string that lives in far memory and returns it.
  std::string replaceIn(MRSTRING& target, int16_t from, const std::string& source) {
    ArgBlock args;
    // RPLSTR gets the far address of a descriptor, not a string value, so the target's descriptor
    // is placed in far memory for the call.
    corekit::FarPtr place = args.farBytes(&target, sizeof target);
    args.address(place).integer(from).string(source);
    call(RPLSTR, args);
    // The call may give the target a new text block, so the descriptor has to be copied back; the
    // caller's old one could name the wrong text. Afterwards the caller's target is the one to
    // release with DELETE.
    std::memcpy(&target, corekit::farResolve(place, sizeof target), sizeof target);
    return std::string(target.chars(), size_t(target.length()));
  }
};

// The calls build on each other's result. From position 4 only two of the five characters are
// left, so "XYZ" is cut to "XY" and the length stays 5. Position 6, just behind the end, changes
// nothing and is no error.
TEST_F(Rplstr, OverwritesInPlaceCutAtTheEnd) {
  MRSTRING target{0, 0};
  target.COPYNATIVE("ABCDE", 5);
  EXPECT_EQ(replaceIn(target, 4, "XYZ"), "ABCXY");
  EXPECT_EQ(ERRCODE, 0);
  EXPECT_EQ(replaceIn(target, 1, "q"), "qBCXY");
  EXPECT_EQ(replaceIn(target, 6, "q"), "qBCXY");
  EXPECT_EQ(ERRCODE, 0);
  target.DELETE();
}

TEST_F(Rplstr, AStartBelowOneRaises5AndChangesNothing) {
  MRSTRING target{0, 0};
  target.COPYNATIVE("ABCDE", 5);
  EXPECT_EQ(replaceIn(target, 0, "XYZ"), "ABCDE");
  EXPECT_EQ(ERRCODE, ERR_ILLEGAL_CALL);
  target.DELETE();
}

// A borrowed target gets its own copy first: the text it borrowed stays.
TEST_F(Rplstr, LeavesTheTextABorrowedTargetPointedAt) {
  // This separate block provides the constant's memory and stays in scope for the whole test, so
  // the text can still be read after replaceIn has dropped its own arguments.
  ArgBlock owner;
  corekit::FarPtr constant = owner.farText("ABCDE");
  // The descriptor is put together from an address and a length without COPYNATIVE, so it points
  // at the constant itself and does not own it.
  MRSTRING target{constant, 5};
  EXPECT_EQ(replaceIn(target, 2, "xx"), "AxxDE");
  EXPECT_TRUE(target.owned());
  // Six bytes are resolved for five characters because EXPECT_STREQ also reads the terminating
  // NUL.
  EXPECT_STREQ(reinterpret_cast<const char*>(corekit::farResolve(constant, 6)), "ABCDE");
  target.DELETE();
}

// ---- random numbers ----------------------------------------------------------------

class RandomTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The generator is shared state that outlives a test. Without this reset the expected
    // sequences would depend on which tests ran before.
    randomGenerator() = RandomGenerator{};
  }
  // An omitted argument is a case of its own: it draws the next value, while a passed 0 repeats
  // the last one.
  double rnd() {
    ArgBlock args;
    args.omitted();
    return number(RND, args);
  }
  double rnd(double n) {
    ArgBlock args;
    args.number(n);
    return number(RND, args);
  }
  void randomize(double seed) {
    ArgBlock args;
    args.number(seed);
    call(RANDOMIZE, args);
  }
  // Scales an integer draw the way RND is expected to, so 32767 would give exactly 1. The tests
  // compare with EXPECT_EQ, so RND has to do this same division in double precision.
  static double drawn(int r) { return r / 32767.0; }
};

TEST_F(RandomTest, StartsFromSeedOne) {
  EXPECT_EQ(rnd(), drawn(41));
  EXPECT_EQ(rnd(), drawn(18467));
  EXPECT_EQ(rnd(), drawn(6334));
  // A positive argument acts like an omitted one: its value is ignored and the fourth number of
  // the sequence follows.
  EXPECT_EQ(rnd(5), drawn(26500));
}

TEST_F(RandomTest, ZeroRepeatsTheLastValueOrDrawsTheFirst) {
  EXPECT_EQ(rnd(0), drawn(41));
  EXPECT_EQ(rnd(0), drawn(41));
  // The second number comes next, which shows that the first RND(0) really advanced the sequence
  // and the second one did not.
  EXPECT_EQ(rnd(), drawn(18467));
  EXPECT_EQ(rnd(0), drawn(18467));
}

TEST_F(RandomTest, ANegativeArgumentRestartsASequence) {
  EXPECT_EQ(rnd(-3), drawn(48));
  // The same negative argument seeds again on each call and gives the same first value. The draws
  // after it carry on from that seed instead of returning to the older sequence.
  EXPECT_EQ(rnd(-3), drawn(48));
  EXPECT_EQ(rnd(), drawn(7196));
  EXPECT_EQ(rnd(), drawn(9294));
  // Truncated toward zero to 16 bits: -3.9 is -3, and -32768 seeds 32768.
  EXPECT_EQ(rnd(-3.9), drawn(48));
  EXPECT_EQ(rnd(-32768), drawn(8741));
  EXPECT_EQ(rnd(), drawn(21036));
}

TEST_F(RandomTest, RandomizeSetsTheSeedAsRndOfTheNegatedNumber) {
  randomize(5);
  // RANDOMIZE only sets the seed and draws nothing, so the first RND after it gives the same 54
  // that RND(-5) gives by seeding and drawing in one step.
  EXPECT_EQ(rnd(), drawn(54));
  EXPECT_EQ(rnd(-5), drawn(54));
  EXPECT_EQ(rnd(), drawn(28693));
  // fmod by 32767 first: 32772 is 5 again; a negative seed is its 16-bit pattern.
  randomize(32772);
  EXPECT_EQ(rnd(), drawn(54));
  // -5.5 is cut to -5, whose 16-bit pattern is 65531, and that is the seed. Extending the sign to
  // 32 bits would start a different sequence.
  randomize(-5.5);
  EXPECT_EQ(rnd(), drawn(17427));
  EXPECT_EQ(ERRCODE, 0);
}

TEST_F(RandomTest, RandomizeWithoutASeedTakesTheClock) {
  ArgBlock none;
  none.omitted();
  // Only the low 16 bits of the clock become the seed. The clock is read on both sides of the call
  // because a second may pass in between, and the seed is compared with each reading, not with a
  // range, since the 16-bit value can wrap from 65535 to 0.
  uint16_t before = uint16_t(std::time(nullptr));
  call(RANDOMIZE, none);
  uint16_t after = uint16_t(std::time(nullptr));
  // Read straight from the generator before any draw, since drawing would move the seed on.
  uint32_t seed = randomGenerator().seed;
  EXPECT_TRUE(seed == before || seed == after) << seed;
}

// ---- conversions, date and time ----------------------------------------------------

TEST_F(LibraryTest, HexAndOctWriteTheDigitsOfTheLongPattern) {
  // The digits are those of the unsigned 32-bit pattern, with no sign and no leading zeros. In
  // octal, 32 bits take eleven digits and the first covers only two bits, so -1 begins with 3 and
  // the smallest long with 2.
  const struct {
    int32_t x;
    const char* hex;
    const char* oct;
  } cases[] = {
      {0, "0", "0"},
      {8, "8", "10"},
      {255, "FF", "377"},
      {65536, "10000", "200000"},
      {2147483647, "7FFFFFFF", "17777777777"},
      {-1, "FFFFFFFF", "37777777777"},
      {-2147483647 - 1, "80000000", "20000000000"},
  };
  for (const auto& c : cases) {
    ArgBlock args;
    args.longValue(c.x);
    EXPECT_EQ(text(HEX, args), c.hex) << c.x;
    EXPECT_EQ(text(OCT, args), c.oct) << c.x;
  }
}

TEST_F(LibraryTest, CurrencyIsTheSettingCutToFiveCharacters) {
  const char* saved = std::getenv("MIREL_SCURRENCY");
  // The value is copied at once because the pointer from getenv may no longer be valid after
  // setenv. The pointer itself is kept only to tell an unset variable from an empty one when the
  // setting is put back.
  std::string savedValue = saved ? saved : "";
  setenv("MIREL_SCURRENCY", "EUR", 1);
  EXPECT_EQ(text(CURRENCY), "EUR");
  setenv("MIREL_SCURRENCY", "ABCDEFGH", 1);
  EXPECT_EQ(text(CURRENCY), "ABCDE");
  if (saved)
    setenv("MIREL_SCURRENCY", savedValue.c_str(), 1);
  else
    unsetenv("MIREL_SCURRENCY");
}

// A fixed clock gives every reading its instant, in local time.
TEST_F(LibraryTest, AFixedClockStandsStill) {
  std::time_t instant = 1700000000;
  std::tm local{};
  localtime_r(&instant, &local);
  // The second number is in nanoseconds, so 250'000'000 is the 0.25 expected of TIMER. In UTC this
  // instant is 22:13:20, which makes TIMER 80000.25; the expected values go through localtime_r so
  // that the test holds in any time zone.
  clockSetting() = {true, {instant, 250'000'000}};
  ArgBlock none;
  double first = number(TIMER, none);
  double second = number(TIMER, none);
  std::string time = text(TIME), date = text(DATE);
  // The running clock is restored as soon as the readings are taken, because the setting is global
  // and would freeze the time for later tests.
  clockSetting() = {};
  EXPECT_EQ(first, second);
  EXPECT_DOUBLE_EQ(first, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + 0.25);
  char expected[48];
  std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                local.tm_sec);
  EXPECT_EQ(time, expected);
  std::snprintf(expected, sizeof expected, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  EXPECT_EQ(date, expected);
}

TEST_F(LibraryTest, DateAndTimeAreTheLocalClockInTheirLayouts) {
  std::time_t before = std::time(nullptr);
  std::string date = text(DATE), time = text(TIME);
  ArgBlock none;
  double timer = number(TIMER, none);
  std::tm local{};
  localtime_r(&before, &local);
  // These two checks stop the test on a wrong layout, since the substr and stoi calls below rely
  // on fixed positions and would throw on other text.
  ASSERT_TRUE(std::regex_match(date, std::regex(R"(\d\d-\d\d-\d{4})"))) << date;
  ASSERT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
  EXPECT_EQ(std::stoi(date.substr(6)), local.tm_year + 1900);
  EXPECT_EQ(std::stoi(date.substr(0, 2)), local.tm_mon + 1);
  int seconds = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
                std::stoi(time.substr(6, 2));
  int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // The clock may tick between the readings (midnight aside).
  EXPECT_LE(std::abs(seconds - expected), 2) << time;
  // TIMER was read after TIME, so it cannot be smaller on the same day. It also carries a fraction
  // and the clock may have ticked, hence the room of two seconds above.
  EXPECT_GE(timer, seconds);
  EXPECT_LT(timer, seconds + 2);
  EXPECT_EQ(ERRCODE, 0);
}

// ---- arrays ------------------------------------------------------------------------

class ArrayFunctions : public LibraryTest {
 protected:
  // The arrays made by cell are destroyed here, so a test must not destroy them itself. This
  // happens before the base fixture is taken down.
  void TearDown() override {
    for (corekit::FarPtr p : arrays_) destroyArrayObject(p);
    LibraryTest::TearDown();
  }
  // The far address of an array cell holding a new array with the bounds.
  corekit::FarPtr cell(ArgBlock& owner, std::vector<short> bounds, DATATYPE type, short size) {
    // The bounds are pairs of lower and upper limit, so {1, 10, 0, 3} has two dimensions with 10 *
    // 4 = 40 elements. The cell made from the array's address belongs to owner, which must stay in
    // scope while the cell is used.
    corekit::FarPtr array =
        createArrayObject(short(bounds.size() / 2), bounds.data(), type, size, 0);
    arrays_.push_back(array);
    return owner.farBytes(&array, sizeof array);
  }
  double bound(BuiltinEntry entry, corekit::FarPtr arrayCell, int dimension) {
    ArgBlock args;
    args.address(arrayCell);
    // A negative dimension stands for an argument left out, so this helper cannot pass a negative
    // dimension to the entry.
    if (dimension < 0)
      args.omitted();
    else
      args.integer(int16_t(dimension));
    return number(entry, args);
  }
  double length(corekit::FarPtr arrayCell) {
    ArgBlock args;
    args.address(arrayCell);
    return number(ARRAYLEN, args);
  }

 private:
  std::vector<corekit::FarPtr> arrays_;
};

TEST_F(ArrayFunctions, BoundsOfEachDimension) {
  ArgBlock owner;
  corekit::FarPtr a = cell(owner, {1, 10, 0, 3}, DT_DOUBLE, 8);
  // Both a missing dimension and 0 mean the first one. A dimension the array does not have gives 0
  // together with the index error.
  EXPECT_EQ(bound(LBOUND, a, -1), 1);
  EXPECT_EQ(bound(UBOUND, a, -1), 10);
  EXPECT_EQ(bound(UBOUND, a, 0), 10);
  EXPECT_EQ(bound(LBOUND, a, 2), 0);
  EXPECT_EQ(bound(UBOUND, a, 2), 3);
  EXPECT_EQ(ERRCODE, 0);
  EXPECT_EQ(bound(UBOUND, a, 3), 0);
  EXPECT_EQ(ERRCODE, ERR_BAD_INDEX);
  EXPECT_EQ(bound(LBOUND, a, 40), 0);
  EXPECT_EQ(ERRCODE, ERR_BAD_INDEX);
}

TEST_F(ArrayFunctions, AnArrayNeverDimensionedRaises10) {
  ArgBlock owner;
  // A cell holding address 0 is how an array without storage looks to these functions.
  corekit::FarPtr none = 0;
  corekit::FarPtr empty = owner.farBytes(&none, sizeof none);
  EXPECT_EQ(bound(LBOUND, empty, 1), 0);
  EXPECT_EQ(ERRCODE, ERR_NO_ARRAY);
  EXPECT_EQ(bound(UBOUND, empty, -1), 0);
  EXPECT_EQ(ERRCODE, ERR_NO_ARRAY);
  // LEN of it is 0, without an error.
  EXPECT_EQ(length(empty), 0);
  // The failed UBOUND above set ERR_NO_ARRAY, so this check also needs that code to be gone by the
  // time LEN has returned.
  EXPECT_EQ(ERRCODE, 0);
}

// LEN of a whole array is the bytes of its storage, for every element type.
TEST_F(ArrayFunctions, LenOfAWholeArrayIsItsStorageInBytes) {
  ArgBlock owner;
  EXPECT_EQ(length(cell(owner, {1, 10, 0, 3}, DT_DOUBLE, 8)), 40 * 8);
  EXPECT_EQ(length(cell(owner, {0, 9}, DT_INTEGER, 2)), 10 * 2);
  // For strings the 6 bytes of each element count, not the texts they refer to.
  EXPECT_EQ(length(cell(owner, {0, 9}, DT_STRING, 6)), 10 * 6);
  EXPECT_EQ(length(cell(owner, {1, 4}, DT_FIXSTRING, 12)), 4 * 12);
  EXPECT_EQ(ERRCODE, 0);
}

TEST_F(ArrayFunctions, VarptrIsTheFarAddressAsASignedNumber) {
  ArgBlock args;
  // The top bit is set on purpose: as a signed 32-bit number this address is -2147418108, while an
  // unsigned conversion would give 2147549188. No array stands behind it, as only the address
  // itself is converted.
  args.address(0x8001'0004u);
  EXPECT_EQ(number(VARPTR, args), double(int32_t(0x8001'0004u)));
}

}  // namespace
}  // namespace mirel::test
