#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

using corekit::CoreString;

namespace {

struct Conversion {
  std::string input;
  std::string expected;
  uint32_t replaced;
};

// The tests are written for a UTF-8 console, the case in practice.
class ConsoleCharset : public ::testing::Test {
 protected:
  void SetUp() override { corekit::setConsoleCharset("UTF-8"); }
  void TearDown() override { corekit::setConsoleCharset(nullptr); }
};

}  // namespace

TEST(Charset, SystemSetIsWindows1252AndFitsInSevenBits) {
  EXPECT_EQ(corekit::systemCharset(), corekit::CHARSET_WINDOWS_1252);
  EXPECT_LT(corekit::systemCharset(), 0x80);
}

TEST(Charset, SourceTextBecomesWindows1252) {
  const Conversion cases[] = {
      {"PRINT 1", "PRINT 1", 0},
      {"\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F", "\xE4\xF6\xFC \xDF", 0},  // äöü ß
      {"\xE2\x82\xAC \xE2\x80\x9C", "\x80 \x93", 0},                  // € “
      {"a\xC5\x91"
       "b\xF0\x9F\x98\x80"
       "c",
       "a?b?c", 2},  // ő and an emoji have no byte
      {"\xEF\xBB\xBF"
       "REM",
       "REM", 0},  // byte order mark dropped
      // Not UTF-8: taken as Windows-1252 bytes unchanged.
      {"\xE4 \xF6", "\xE4 \xF6", 0},
      {"\xC3\xA4 \xE4", "\xC3\xA4 \xE4", 0},  // mixed: not valid as a whole
      {"\xC0\xAF", "\xC0\xAF", 0},            // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xED\xA0\x80", 0},    // nor is a surrogate
  };
  for (const Conversion& c : cases) {
    CoreString out;
    uint32_t replaced = 99;
    ASSERT_TRUE(corekit::sourceTextToSystem(c.input, out, &replaced));
    EXPECT_EQ(out.view(), c.expected) << c.input;
    EXPECT_EQ(replaced, c.replaced) << c.input;
  }
}

TEST(Charset, LongTextsConvertCompletely) {
  // More than the converter's work buffer, with replacements throughout.
  std::string input, expected;
  for (int i = 0; i < 3000; ++i) {
    input += "\xC3\xA4x\xC5\x91";
    expected += "\xE4x?";
  }
  CoreString out;
  uint32_t replaced = 0;
  ASSERT_TRUE(corekit::sourceTextToSystem(input, out, &replaced));
  EXPECT_EQ(out.view(), expected);
  EXPECT_EQ(replaced, 3000u);
}

TEST_F(ConsoleCharset, EngineTextToAndFromTheConsole) {
  CoreString out;
  ASSERT_TRUE(corekit::systemTextToConsole("Gr\xFC\xDF \x80\r\n", out));
  EXPECT_EQ(out.view(), "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\r\n");
  // Bytes Windows-1252 leaves undefined.
  ASSERT_TRUE(corekit::systemTextToConsole("a\x81z\x9D", out));
  EXPECT_EQ(out.view(), "a?z?");

  uint32_t replaced = 0;
  ASSERT_TRUE(corekit::consoleTextToSystem("\xC3\xA9t\xC3\xA9 \xE2\x84\xA2", out, &replaced));
  EXPECT_EQ(out.view(), "\xE9t\xE9 \x99");                                // été ™
  ASSERT_TRUE(corekit::consoleTextToSystem("\xD0\x96", out, &replaced));  // Cyrillic Ж
  EXPECT_EQ(out.view(), "?");
  EXPECT_EQ(replaced, 1u);
}

TEST_F(ConsoleCharset, EveryDefinedByteSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) all += char(c);
  CoreString console, back;
  ASSERT_TRUE(corekit::systemTextToConsole(all, console));
  ASSERT_TRUE(corekit::consoleTextToSystem(console.view(), back));
  EXPECT_EQ(back.view(), all);
}

TEST_F(ConsoleCharset, AnotherConsoleSetGoesThroughIconv) {
  corekit::setConsoleCharset("ISO-8859-15");
  CoreString out;
  ASSERT_TRUE(corekit::systemTextToConsole("\x80 \xE4", out));
  EXPECT_EQ(out.view(), "\xA4 \xE4");  // the euro sign sits at 0xA4 there
  ASSERT_TRUE(corekit::consoleTextToSystem("\xA4", out));
  EXPECT_EQ(out.view(), "\x80");
}

TEST(Charset, ConvertBetweenCodes) {
  CoreString out;
  uint32_t replaced = 0;
  ASSERT_TRUE(corekit::convertCharset("\xE4\x80", corekit::CHARSET_WINDOWS_1252,
                                      corekit::CHARSET_UTF8, out));
  EXPECT_EQ(out.view(), "\xC3\xA4\xE2\x82\xAC");
  ASSERT_TRUE(corekit::convertCharset("\xC3\xA4\xFFz", corekit::CHARSET_UTF8,
                                      corekit::CHARSET_WINDOWS_1252, out, &replaced));
  EXPECT_EQ(out.view(), "\xE4?z");  // a byte that is not UTF-8 is replaced
  EXPECT_EQ(replaced, 1u);
  // Equal or unknown codes leave the bytes alone.
  for (int other : {int(corekit::CHARSET_WINDOWS_1252), 0, 77}) {
    ASSERT_TRUE(corekit::convertCharset("\xE4\x81", corekit::CHARSET_WINDOWS_1252, other, out));
    EXPECT_EQ(out.view(), "\xE4\x81") << other;
  }
}
