/*
 * Checks runtime array objects from creation to release. createArrayObject() works out the element
 * count, size and error from the bounds but takes no storage; the first GETELEMENT() makes it,
 * zeroed and with the init word in place, and later calls only compute addresses. An error in the
 * object blocks storage for good, so a test has to look at error before it expects an address. The
 * fixture keeps each object that make() returns, destroys it after the test and then compares the
 * number of live far blocks with the number at the start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "runtime/values/mrarray.h"
#include "runtime/values/mrstring.h"

using corekit::FAR_NULL;
using corekit::FarPtr;
using enum mirel::ErrorCode;
using mirel::arrayAt;
using mirel::load;

namespace {

// Every test gives back all the far memory it takes.
class MrArray : public ::testing::Test {
 protected:
  void SetUp() override { blocksBefore_ = corekit::farLiveBlocks(); }
  void TearDown() override {
    // Objects that carry an error are destroyed here too, since even they take far memory. This
    // has to come before the count, or each array would look like a leak.
    for (FarPtr p : arrays_) destroyArrayObject(p);
    EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore_) << "far blocks leaked";
  }

  // bounds: (lower, upper) per dimension.
  MRARRAY& make(std::vector<short> bounds, DATATYPE type = DT_DOUBLE, short elementSize = 8,
                unsigned short initWord = 0) {
    FarPtr p = mirel::createArrayObject(short(bounds.size() / 2), bounds.data(), type, elementSize,
                                        initWord);
    EXPECT_NE(p, FAR_NULL);
    arrays_.push_back(p);
    return *arrayAt(p);
  }

  size_t blocksBefore_ = 0;
  std::vector<FarPtr> arrays_;
};

TEST_F(MrArray, ConstructorComputesCountSizeAndError) {
  // The count is the product of upper - lower + 1 over the valid dimensions: 10 * 4 = 40 elements
  // of 8 bytes give 320. A dimension with upper below lower is skipped, so {1, 4, 3, 2} counts 4,
  // and {5, 4} keeps the starting value 1.
  const struct {
    const char* name;
    std::vector<short> bounds;
    short elementSize;
    int count, size, error;
  } cases[] = {
      {"two dimensions", {1, 10, 0, 3}, 8, 40, 320, 0},
      {"negative bounds", {-5, -1}, 2, 5, 10, 0},
      {"upper below lower", {5, 4}, 8, 1, 0, ERR_BAD_INDEX},
      {"bad dimension left out of the count", {1, 4, 3, 2}, 2, 4, 8, ERR_BAD_INDEX},
      {"exactly 65000 bytes", {0, 8124}, 8, 8125, 65000, 0},
      {"65008 bytes", {0, 8125}, 8, 8126, 0, ERR_OUT_OF_MEMORY},
      {"65536 one-byte elements", {-32768, 32767}, 1, 0, 0, ERR_OUT_OF_MEMORY},
      // 65536 * 65536 elements: a 32-bit product would wrap to 0 and pass.
      {"product beyond 32 bits", {-32768, 32767, -32768, 32767}, 1, 0, 0, ERR_OUT_OF_MEMORY},
  };
  for (const auto& c : cases) {
    MRARRAY& a = make(c.bounds, DT_DOUBLE, c.elementSize);
    EXPECT_EQ(int(a.error), c.error) << c.name;
    EXPECT_EQ(int(a.dims), int(c.bounds.size() / 2)) << c.name;
    EXPECT_EQ(FarPtr(a.data), FAR_NULL) << c.name;
    // Counts of arrays that are too large are not compared, so the numbers in those rows have no
    // meaning.
    if (c.error != ERR_OUT_OF_MEMORY) {
      EXPECT_EQ(int(a.count), c.count) << c.name;
    }
    if (c.error == 0) {
      EXPECT_EQ(int(a.size), c.size) << c.name;
    }
  }
}

TEST_F(MrArray, NegativeDimensionCountIsRefused) {
  short none[2] = {0, 0};
  FarPtr p = mirel::createArrayObject(-1, none, DT_INTEGER, 2, 0);
  arrays_.push_back(p);
  EXPECT_EQ(int(arrayAt(p)->error), ERR_BAD_INDEX);
  EXPECT_EQ(int(arrayAt(p)->dims), 0);
}

TEST_F(MrArray, GetElementAddressesRowMajor) {
  MRARRAY& a = make({1, 10, 0, 3});
  FarPtr first = a.GETELEMENT(1, 0);
  ASSERT_NE(first, FAR_NULL);
  EXPECT_EQ(first, FarPtr(a.data));
  // The last index runs fastest: (2, 1) is (2 - 1) * 4 + 1 = 5. Each index is checked against its
  // own bounds; (1, 4) would otherwise give 4, which is the element (2, 0).
  const struct {
    short i, j;
    int index;  // -1: refused
  } cases[] = {
      {2, 1, 5}, {10, 3, 39}, {1, 3, 3}, {11, 0, -1}, {0, 0, -1}, {1, 4, -1}, {1, -1, -1},
  };
  for (const auto& c : cases) {
    FarPtr e = a.GETELEMENT(c.i, c.j);
    if (c.index < 0)
      EXPECT_EQ(e, FAR_NULL) << c.i << "," << c.j;
    else
      EXPECT_EQ(e, corekit::farAdd(a.data, 8 * c.index)) << c.i << "," << c.j;
  }
}

TEST_F(MrArray, GetBoundsOnlyForExistingDimensions) {
  MRARRAY& a = make({1, 10, 0, 3});
  // Dimensions count from 1. The 77 shows that a refused call leaves both results untouched.
  short lower = 77, upper = 77;
  EXPECT_FALSE(a.GETBOUNDS(0, lower, upper));
  EXPECT_FALSE(a.GETBOUNDS(3, lower, upper));
  EXPECT_EQ(lower, 77);
  ASSERT_TRUE(a.GETBOUNDS(2, lower, upper));
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 3);
}

TEST_F(MrArray, StorageIsZeroedWithTheInitWordInEveryElement) {
  MRARRAY& a = make({0, 4}, DT_POINTER, 6, 0x1234);
  ASSERT_NE(a.GETELEMENT(0), FAR_NULL);
  const unsigned char* bytes = corekit::farResolve(a.data, 30);
  ASSERT_NE(bytes, nullptr);
  for (int at = 0; at < 30; at += 2) {
    uint16_t expected = at % 6 == 0 ? 0x1234 : 0;
    EXPECT_EQ(load<uint16_t>(bytes + at), expected) << at;
  }
}

TEST_F(MrArray, InitWordNeverWritesPastTheStorage) {
  // One-byte elements cannot hold the word; the last one must not overrun.
  MRARRAY& a = make({0, 2}, DT_INTEGER, 1, 0xABCD);
  ASSERT_NE(a.GETELEMENT(0), FAR_NULL);
  const unsigned char* bytes = corekit::farResolve(a.data, 3);
  ASSERT_NE(bytes, nullptr);
  // The words at 0 and 1 overlap; none is written at 2.
  EXPECT_EQ(bytes[0], 0xCD);
  // The word is stored as CD AB. Written at 0 and again at 1, its second copy replaces the AB of
  // the first, which leaves CD CD AB.
  EXPECT_EQ(bytes[1], 0xCD);
  EXPECT_EQ(bytes[2], 0xAB);
}

TEST_F(MrArray, ArrayWithAnErrorGetsNoStorage) {
  MRARRAY& a = make({5, 4});
  EXPECT_EQ(a.GETELEMENT(5), FAR_NULL);
  EXPECT_EQ(FarPtr(a.data), FAR_NULL);
}

TEST_F(MrArray, StorageThatCannotBeMadeIsError991) {
  MRARRAY& a = make({0, 7999});  // 64000 bytes
  size_t cap = corekit::farCap();
  // Leaves 1000 bytes free where 64000 are needed. The cap applies to all far memory, so it is put
  // back before anything else is checked.
  corekit::farSetCap(corekit::farInUse() + 1000);
  EXPECT_EQ(a.GETELEMENT(0), FAR_NULL);
  corekit::farSetCap(cap);
  EXPECT_EQ(int(a.error), ERR_OUT_OF_MEMORY);
  // There is room again by now; the call still fails because the error stays in the object.
  EXPECT_EQ(a.GETELEMENT(0), FAR_NULL);  // unusable from now on
}

TEST_F(MrArray, DestroyingAStringArrayReleasesEveryText) {
  size_t before = corekit::farLiveBlocks();
  short bounds[4] = {1, 3, 0, 1};
  FarPtr p = mirel::createArrayObject(2, bounds, DT_STRING, 6, 0);
  MRARRAY& a = *arrayAt(p);
  for (short i = 1; i <= 3; ++i)
    for (short j = 0; j <= 1; ++j) {
      auto* s = reinterpret_cast<MRSTRING*>(corekit::farResolve(a.GETELEMENT(i, j), 6));
      ASSERT_NE(s, nullptr);
      s->COPYNATIVE("element text", 0);
    }
  EXPECT_EQ(corekit::farLiveBlocks(), before + 3 + 6);  // object, bounds, storage, texts
  destroyArrayObject(p);
  EXPECT_EQ(corekit::farLiveBlocks(), before);
}

TEST_F(MrArray, DestroyLeavesBlocksThatAreNoArrayObjectAlone) {
  FarPtr other = corekit::farAllocZero(40);
  destroyArrayObject(other);
  // An address inside a block is no array object either, and freeing through it would hit the
  // block that the test still owns.
  destroyArrayObject(corekit::farAdd(other, 4));
  destroyArrayObject(FAR_NULL);
  EXPECT_NE(corekit::farBlockSize(other), 0u);
  corekit::farFree(other);
}

TEST_F(MrArray, SameShapeComparesDimensionsBoundsAndErrors) {
  MRARRAY& a = make({1, 10, 0, 3});
  const struct {
    const char* name;
    std::vector<short> bounds;
    int same;
  } cases[] = {
      {"equal bounds, other element type", {1, 10, 0, 3}, 1},
      {"other bounds", {1, 10, 0, 4}, 0},
      {"fewer dimensions", {1, 10}, 0},
      {"with an error", {1, 10, 3, 0}, 0},
  };
  for (const auto& c : cases) {
    MRARRAY& b = make(c.bounds, DT_INTEGER, 2);
    // Compared both ways round, so that the result can't depend on which array has the error or
    // the fewer dimensions.
    EXPECT_EQ(mirel::ArrayInternals::sameShape(a, b), c.same) << c.name;
    EXPECT_EQ(mirel::ArrayInternals::sameShape(b, a), c.same) << c.name;
  }
}

}  // namespace
