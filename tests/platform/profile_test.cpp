#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// The locale is read once per process: fix it before any test reads it.
const bool g_plainLocale = setenv("LC_ALL", "C", 1) == 0;

class IntlProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_plainLocale);
    clear();
  }
  void TearDown() override { clear(); }
  static void clear() {
    unsetenv("MIREL_SDECIMAL");
    unsetenv("MIREL_STHOUSAND");
    unsetenv("MIREL_SCURRENCY");
  }
};

}  // namespace

TEST_F(IntlProfile, DefaultsWhereTheLocaleGivesNothing) {
  // The C locale has no thousands separator and no currency symbol.
  EXPECT_EQ(corekit::profileString("intl", "sDecimal", "x"), ".");
  EXPECT_EQ(corekit::profileString("intl", "sThousand", "x"), ",");
  EXPECT_EQ(corekit::profileString("INTL", "SCURRENCY", "x"), "$");
}

TEST_F(IntlProfile, EnvironmentOverridesInWindows1252) {
  setenv("MIREL_SDECIMAL", ",", 1);
  setenv("MIREL_STHOUSAND", "", 1);  // empty: not an override
  setenv("MIREL_SCURRENCY", "\xE2\x82\xAC", 1);
  EXPECT_EQ(corekit::profileString("intl", "sDecimal", "."), ",");
  EXPECT_EQ(corekit::profileString("intl", "sThousand", "."), ",");
  EXPECT_EQ(corekit::profileString("intl", "sCurrency", "$"), "\x80");
}

TEST_F(IntlProfile, OtherSectionsAndKeysGiveTheDefault) {
  EXPECT_EQ(corekit::profileString("intl", "sDate", "dd.mm"), "dd.mm");
  EXPECT_EQ(corekit::profileString("windows", "sDecimal", "?"), "?");
}
