/*
 * Reads a hand-built module block through MODULEVIEW and compares sizes, records, names and
 * cleanup lists with what the sample put in. The view keeps the state of one running iteration:
 * firstRecord sets the filters and nextRecord goes on under them. Direct lookups must leave that
 * state alone. The last tests cover the comparison of cleanup lists and blocks too short or absent
 * to read.
 */
#include "common/module_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/sample_module.h"

namespace mirel::test {
namespace {

// The members depend on their order: the sample yields the bytes, and the view points into them
// without a copy. Each test gets a fresh set, so changing flags in one does not affect another.
class ModuleViewTest : public ::testing::Test {
 protected:
  SampleModule sample;
  std::vector<unsigned char> bytes = sample.builder.block();
  MODULEVIEW view{bytes.data(), uint32_t(bytes.size()), false};

  // Spells the matching records as one letter per kind, so a whole iteration compares as a string.
  std::string kindsOf(int kind, int kind2, int owner) {
    std::string kinds;
    for (const unsigned char* r = view.firstRecord(kind, kind2, owner); r; r = view.nextRecord())
      kinds += char(recordKind(r));
    return kinds;
  }
};

TEST_F(ModuleViewTest, HeaderAndSections) {
  ASSERT_TRUE(view.isValid());
  EXPECT_TRUE(view.checkStructure());
  EXPECT_EQ(view.totalSize(), bytes.size());
  EXPECT_EQ(view.dataSize(), 24);
  EXPECT_EQ(view.stackSize(), DEFAULT_STACK_SIZE);
  EXPECT_EQ(view.version(), BLOCK_VERSION);
  EXPECT_EQ(view.codeSize(), 240);
  EXPECT_EQ(view.code(), bytes.data() + 24);
  // The header's 24 bytes and the four sections fill the block with no gap and nothing left over.
  EXPECT_EQ(24u + view.codeSize() + view.constantsSize() + view.recordsSize() + view.namesSize(),
            view.totalSize());
  view.setFlags(MODULE_HAS_MAIN);
  EXPECT_EQ(view.flags(), MODULE_FLAGS_BASE | MODULE_HAS_MAIN);
}

TEST_F(ModuleViewTest, IterationFilters) {
  struct Case {
    int kind, kind2, owner;
    std::string expected;
  };
  // The first string is the order in which the sample made its records, from the module's M to the
  // external's X. REC_END as second kind adds nothing; REC_ARRAY there lets the A of ARR in among
  // the variables.
  const Case cases[] = {
      {REC_ANY, REC_END, ANY_OWNER, "MdVVAVizViCcPVPX"},
      {REC_VARIABLE, REC_ARRAY, sample.data, "VVAV"},
      {REC_VARIABLE, REC_END, sample.zone, "V"},
      {REC_ANY, REC_END, sample.code, "PPX"},
      {REC_PROCEDURE, REC_END, ANY_OWNER, "PP"},
      {REC_VARIABLE, REC_END, sample.foo, "V"},
      {REC_TYPE, REC_END, ANY_OWNER, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kindsOf(c.kind, c.kind2, c.owner), c.expected)
        << "kind " << c.kind << " kind2 " << c.kind2 << " owner " << c.owner;
  EXPECT_EQ(view.nextRecord(), nullptr);  // stays exhausted
}

TEST_F(ModuleViewTest, LookupsDoNotDisturbARunningIteration) {
  const unsigned char* first = view.firstRecord(REC_PROCEDURE);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(view.externalAt(0), nullptr);
  EXPECT_NE(view.cleanupList(0), nullptr);
  // Had the lookups moved the iteration, the procedure after foo would not be the next one found.
  const unsigned char* second = view.nextRecord();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(recordSerial(second), sample.bar);
}

TEST_F(ModuleViewTest, RecordLookups) {
  // Turns a missing record into 0, so a failed lookup fails the comparison instead of reading
  // through a null pointer.
  auto serialOf = [](const unsigned char* r) { return r ? recordSerial(r) : int16_t(0); };
  EXPECT_EQ(serialOf(view.codeRecord()), sample.code);
  EXPECT_EQ(recordWord(view.codeRecord(), REC_FIELD6), 240);
  EXPECT_EQ(serialOf(view.dataRecord(0)), sample.data);
  EXPECT_EQ(serialOf(view.dataRecord(1)), sample.zone);
  EXPECT_EQ(view.dataRecord(2), nullptr);
  EXPECT_EQ(view.dataRecord(21), nullptr);
  // Only the exact start of a procedure counts here: 66 lies beyond the start of foo at 60 and
  // finds nothing.
  EXPECT_EQ(serialOf(view.procedureAt(60)), sample.foo);
  EXPECT_EQ(view.procedureAt(66), nullptr);
  EXPECT_EQ(serialOf(view.externalAt(0)), sample.abs);
  EXPECT_EQ(view.externalAt(1), nullptr);
  EXPECT_EQ(recordKind(view.moduleRecord()), REC_MODULE);
  EXPECT_EQ(serialOf(view.classRecord(sample.cls)), sample.cls);
  // The serial of foo exists but belongs to a procedure, so the kind is checked too.
  EXPECT_EQ(view.classRecord(sample.foo), nullptr);
}

TEST_F(ModuleViewTest, ProcedureHoldingACodeAddress) {
  struct Case {
    uint16_t address;
    int16_t expected;  // 0: none
  };
  // The answer is the procedure with the highest start not above the address. 59 lies before foo
  // at 60, 90 falls between foo and bar at 120, and 234 still belongs to bar, as no later
  // procedure starts.
  const Case cases[] = {
      {59, 0}, {60, sample.foo}, {90, sample.foo}, {120, sample.bar}, {234, sample.bar}};
  for (const Case& c : cases) {
    const unsigned char* r =
        view.recordAtOrBelow(sample.code, c.address, REC_PROCEDURE, REC_LOCAL_PROCEDURE);
    EXPECT_EQ(r ? recordSerial(r) : 0, c.expected) << "address " << c.address;
  }
  // Without the kind filter the 'X' record (link index 0) would answer.
  EXPECT_EQ(recordSerial(view.recordAtOrBelow(sample.code, 10)), sample.abs);
}

TEST_F(ModuleViewTest, CleanupListsRoundTrip) {
  CleanupList data = view.cleanupList(0);
  ASSERT_NE(data, nullptr);
  const CleanupEntry expected[] = {
      {2, CLEAN_STRING}, {8, CLEAN_ARRAY}, {12, CLEAN_BLOCK}, {0, CLEAN_END}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(data[i].offset, expected[i].offset) << i;
    EXPECT_EQ(data[i].kind, expected[i].kind) << i;
  }
  // A zone with an empty list and a zone the module does not have: just the end.
  for (int mode : {1, 7}) {
    CleanupList list = view.cleanupList(mode);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].kind, CLEAN_END) << mode;
  }
}

TEST(CleanupListComparison, AgreesUpToTheShorterList) {
  using L = std::vector<CleanupEntry>;
  struct Case {
    L a, b;
    bool same;
  };
  // Comparison stops where either list ends: {2,'S'},{8,'A'} agrees with {2,'S'} alone. Before
  // that point a different offset or kind makes the lists differ.
  const Case cases[] = {
      {{{2, 'S'}, {0, 0}}, {{2, 'S'}, {0, 0}}, true},
      {{{0, 0}}, {{0, 0}}, true},
      {{{2, 'S'}, {8, 'A'}, {0, 0}}, {{2, 'S'}, {0, 0}}, true},
      {{{2, 'S'}, {0, 0}}, {{4, 'S'}, {0, 0}}, false},
      {{{2, 'S'}, {0, 0}}, {{2, 'A'}, {0, 0}}, false},
      {{{2, 'S'}, {8, 'A'}, {0, 0}}, {{2, 'S'}, {8, 'B'}, {0, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sameCleanupLists(c.a.data(), c.b.data()), c.same);
    // Swapping the lists must not change the answer, whichever is shorter.
    EXPECT_EQ(sameCleanupLists(c.b.data(), c.a.data()), c.same);
  }
}

TEST_F(ModuleViewTest, NamesByIdentifier) {
  EXPECT_STREQ(view.moduleName(), "sample.bas");
  EXPECT_STREQ(view.nameOf(sample.data), "DATA@");
  EXPECT_STREQ(view.nameOf(sample.foo), "FOO#BVI");
  EXPECT_STREQ(view.nameOf(sample.abs), "ABS#XDD");
  EXPECT_EQ(view.nameOf(999), nullptr);
  EXPECT_EQ(view.nameOf(-1), nullptr);  // the module entry is not searched
}

TEST(ModuleViewBounds, ShortOrEmptyBlocksGiveNothing) {
  // Ten bytes cannot hold the 24-byte header, so the sizes come back as 0 and the lookups as null.
  unsigned char tiny[10] = {0x42, 0x4D};
  MODULEVIEW view(tiny, sizeof tiny, false);
  EXPECT_FALSE(view.isValid());
  EXPECT_FALSE(view.checkStructure());
  EXPECT_EQ(view.codeSize(), 0);
  EXPECT_EQ(view.firstRecord(REC_ANY), nullptr);
  EXPECT_EQ(view.moduleName(), nullptr);
  // The stated size of 100 must not make a null block count as readable.
  MODULEVIEW none(nullptr, 100, false);
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(none.names(), nullptr);
}

}  // namespace
}  // namespace mirel::test
