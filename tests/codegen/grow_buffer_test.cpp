// GrowBuffer: growth steps, the 65280-byte limit and the dead state after a
// failed growth.
#include "compiler/codegen/grow_buffer.h"

#include <vector>

#include "tests/codegen/codegen_fixture.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// Checks the byte buffer behind code and pool: how its capacity grows, what an append stores and
// how it fails. Capacity rises in whole steps of the granularity and may not pass 65280 bytes. The
// step that would pass it reports 1052 once and leaves an empty buffer that refuses further
// appends without another report.
class GrowBufferTest : public CodegenTest {};

TEST_F(GrowBufferTest, GranularityIsRoundedUpToSixteen) {
  // 65535 becomes 65520 because the next multiple of 16, 65536, does not fit into 16 bits.
  const struct {
    uint16_t requested, expected;
  } cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {2048, 2048}, {65535, 65520}};
  for (const auto& c : cases) {
    GrowBuffer buffer(c.requested);
    EXPECT_EQ(buffer.Granularity(), c.expected) << c.requested;
  }
}

TEST_F(GrowBufferTest, GrowsByWholeStepsCoveringTheAppend) {
  GrowBuffer buffer(2048);
  // 5000 bytes need three steps of 2048, so the capacity is 6144. A null source appends zeros.
  ASSERT_TRUE(buffer.Append(nullptr, 5000));
  EXPECT_EQ(buffer.Capacity(), 6144);
  EXPECT_EQ(buffer.Length(), 5000);
  ASSERT_TRUE(buffer.Append(nullptr, 1144));
  EXPECT_EQ(buffer.Capacity(), 6144);  // exactly full, no growth
  ASSERT_TRUE(buffer.AppendByte(1));
  EXPECT_EQ(buffer.Capacity(), 8192);
}

TEST_F(GrowBufferTest, AppendsBytesOrZeros) {
  GrowBuffer buffer(16);
  ASSERT_TRUE(buffer.AppendWord(0x1234));
  ASSERT_TRUE(buffer.Append(nullptr, 3));
  // The text's closing NUL is stored as well, which makes 2 + 3 + 3 = 8 bytes.
  ASSERT_TRUE(buffer.AppendText("AB"));
  EXPECT_EQ(Bytes(buffer.Data(), buffer.Length()),
            (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0, 'A', 'B', 0}));
  EXPECT_TRUE(buffer.Append(nullptr, 0));
  EXPECT_EQ(buffer.Length(), 8);
}

TEST_F(GrowBufferTest, AppendingItsOwnBytesSurvivesGrowth) {
  GrowBuffer buffer(16);
  ASSERT_TRUE(buffer.AppendText("0123456789ABCD"));  // 15 bytes, capacity 16
  // The 15 bytes from the buffer itself force growth from 16 to 32, so the source may move while
  // it is being copied.
  ASSERT_TRUE(buffer.AppendBuffer(buffer));
  EXPECT_EQ(buffer.Length(), 30);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Data() + 15), "0123456789ABCD");
}

// The step that would take the capacity to 65536 fails even though the bytes
// would still fit below 65280; afterwards the buffer is empty and silent.
TEST_F(GrowBufferTest, LimitReportsOnceAndKillsTheBuffer) {
  GrowBuffer buffer(2048);
  ASSERT_TRUE(buffer.Append(nullptr, 63488));
  EXPECT_EQ(buffer.Capacity(), 63488);
  EXPECT_FALSE(buffer.AppendByte(0));
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1052, ""}}));
  EXPECT_TRUE(buffer.Failed());
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_FALSE(buffer.AppendByte(0));
  EXPECT_EQ(source.reports.size(), 1u);
}

TEST_F(GrowBufferTest, SmallStepsReachTheLimitExactly) {
  GrowBuffer buffer(16);
  // 65280 is a multiple of 16, so with this granularity the whole range can be used.
  ASSERT_TRUE(buffer.Append(nullptr, 65280));
  EXPECT_FALSE(buffer.AppendByte(0));
  EXPECT_EQ(source.reports.size(), 1u);
}

TEST_F(GrowBufferTest, ReportsThroughItsOwnReporter) {
  RecordingSource own;
  GrowBuffer buffer(16, &own);
  // One byte above the limit fails in a single append, and the report goes to the given reporter
  // instead of the job's.
  EXPECT_FALSE(buffer.Append(nullptr, 65281));
  EXPECT_EQ(own.reports, (std::vector<Diagnostic>{{1052, ""}}));
  EXPECT_TRUE(source.reports.empty());
}

TEST_F(GrowBufferTest, PushChainLinkThreadsThroughWordZero) {
  GrowBuffer pool(16);
  ASSERT_TRUE(pool.AppendWord(0));
  ASSERT_TRUE(pool.PushChainLink());  // at 2, holds 0
  ASSERT_TRUE(pool.Append(nullptr, 4));
  ASSERT_TRUE(pool.PushChainLink());  // at 8, holds 2
  EXPECT_EQ(pool.Word(0), 8);
  EXPECT_EQ(pool.Word(8), 2);
  EXPECT_EQ(pool.Word(2), 0);
}

TEST_F(GrowBufferTest, WordAccessStaysInsideTheBytes) {
  GrowBuffer buffer(16);
  ASSERT_TRUE(buffer.AppendByte(7));
  // A word needs both of its bytes in use; reading beyond them gives 0 and writing is refused.
  EXPECT_EQ(buffer.Word(0), 0);  // only one byte in use
  EXPECT_FALSE(buffer.SetWord(0, 1));
  EXPECT_FALSE(buffer.SetWord(60000, 1));
}

TEST_F(GrowBufferTest, DetachHandsOverTheBytes) {
  GrowBuffer buffer(16);
  ASSERT_TRUE(buffer.AppendText("X"));
  // The caller now owns the bytes and releases them with free(). Unlike a failed buffer, a
  // detached one can be filled again.
  unsigned char* bytes = buffer.Detach();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 'X');
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Data(), nullptr);
  std::free(bytes);
  EXPECT_TRUE(buffer.AppendByte(1));
}

}  // namespace
