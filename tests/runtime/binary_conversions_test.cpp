// MKI, MKL, MKS, MKD and CVI, CVL, CVS, CVD: exact byte strings and round trips.
#include "runtime/library/binary_conversions.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "tests/runtime/print_fixture.h"

using namespace mirel;
using namespace mirel::library;
using namespace mirel::test;

namespace {

// Calls the entries with hand-built argument blocks and unpacks their raw result bytes, either as
// a string or as a double. Round trips feed the bytes of a make entry straight into the matching
// convert entry.
class BinaryConversions : public PrintFixture {
 protected:
  // The bytes of an F result, released afterwards.
  std::string bytesOf(std::vector<unsigned char> result) {
    // The result is the raw image of an MRSTRING, so this copy takes over its characters. They
    // must be copied out before DELETE releases them.
    MRSTRING made;
    std::memcpy(&made, result.data(), sizeof made);
    std::string bytes(made.chars(), size_t(made.length()));
    made.DELETE();
    return bytes;
  }
  std::string mkd(double v) {
    ArgBlock a;
    a.number(v);
    return bytesOf(call(MKD, a));
  }
  double convert(BuiltinEntry entry, const std::string& bytes) {
    ArgBlock a;
    // Unlike ArgBlock::string, no terminating zero follows the bytes, so the entry has to go by
    // the length alone.
    MRSTRING s{bytes.empty() ? 0 : a.farBytes(bytes.data(), uint16_t(bytes.size())),
               uint16_t(bytes.size())};
    a.address(a.farBytes(&s, sizeof s));
    return load<double>(call(entry, a).data());
  }
};

TEST_F(BinaryConversions, MakeExactlyTheBytesOfTheNumber) {
  ArgBlock i;
  i.integer(256);
  EXPECT_EQ(bytesOf(call(MKI, i)), std::string("\0\1", 2));
  ArgBlock zero;
  zero.integer(0);
  EXPECT_EQ(bytesOf(call(MKI, zero)), std::string("\0\0", 2));
  ArgBlock l;
  l.longValue(70000);
  // 70000 is 0x00011170, stored lowest byte first. The explicit length keeps the zero byte in the
  // expected string.
  EXPECT_EQ(bytesOf(call(MKL, l)), std::string("\x70\x11\x01\x00", 4));
  ArgBlock s;
  s.number(1.0);
  EXPECT_EQ(bytesOf(call(MKS, s)), std::string("\0\0\x80\x3F", 4));
  EXPECT_EQ(mkd(1.0), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
  EXPECT_EQ(ERRCODE, 0);
}

TEST_F(BinaryConversions, RoundTrip) {
  for (int16_t v : {int16_t(-2), int16_t(0), int16_t(32767), int16_t(-32768)}) {
    ArgBlock a;
    a.integer(v);
    EXPECT_EQ(convert(CVI, bytesOf(call(MKI, a))), v);
  }
  // The smallest value is written as a difference because 2147483648 does not fit an int.
  for (int32_t v : {70000, -1, 2147483647, int32_t(-2147483647 - 1)}) {
    ArgBlock a;
    a.longValue(v);
    EXPECT_EQ(convert(CVL, bytesOf(call(MKL, a))), v);
  }
  for (double v : {0.0, -0.0, 1.0 / 3, DBL_MAX, -DBL_MIN, 5e-324, 123456789.125}) {
    double back = convert(CVD, mkd(v));
    EXPECT_EQ(back, v);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  ArgBlock single;
  single.number(0.1);
  // MKS rounds to a single, so 0.1 comes back as the nearest float and not as the double 0.1.
  EXPECT_EQ(convert(CVS, bytesOf(call(MKS, single))), double(0.1f));
  // Beyond the single's range: its infinity.
  ArgBlock huge;
  huge.number(-1e300);
  EXPECT_EQ(bytesOf(call(MKS, huge)), std::string("\0\0\x80\xFF", 4));
  EXPECT_EQ(ERRCODE, 0);
}

TEST_F(BinaryConversions, ShortStringsRaise5AndLongerOnesUseTheirFirstBytes) {
  struct Case {
    BuiltinEntry entry;
    size_t size;
  };
  for (Case c : {Case{CVI, 2}, Case{CVL, 4}, Case{CVS, 4}, Case{CVD, 8}}) {
    ERRCODE = 0;
    // One byte too few, such as 1 for CVI or 7 for CVD, gives 0 together with the error.
    EXPECT_EQ(convert(c.entry, std::string(c.size - 1, '\x01')), 0);
    EXPECT_EQ(ERRCODE, ERR_ILLEGAL_CALL);
    ERRCODE = 0;
    convert(c.entry, std::string(c.size + 3, '\x01'));
    EXPECT_EQ(ERRCODE, 0);
  }
  // Only the first two bytes count: 0x0005 is 5, and the three 0xFF bytes behind it change
  // nothing.
  EXPECT_EQ(convert(CVI, std::string("\x05\x00\xFF\xFF\xFF", 5)), 5);
  ERRCODE = 0;
  EXPECT_EQ(convert(CVI, ""), 0);
  EXPECT_EQ(ERRCODE, ERR_ILLEGAL_CALL);
}

}  // namespace
