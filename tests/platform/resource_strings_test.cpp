#include "platform/resource_strings.h"

#include <gtest/gtest.h>

namespace {

const corekit::ResourceString BASE[] = {{30021, "Eingabe fehlerhaft. Bitte wiederholen!"},
                                        {30022, "Bitte Daten eingeben:"}};
const corekit::ResourceString OVERRIDE[] = {{30022, "Eingabe:"}, {30023, "Fehler "}};

}  // namespace

TEST(ResourceStrings, NewestTableWinsAndUnregisteredTablesAreGone) {
  corekit::StringTable base{BASE, 2};
  corekit::StringTable over{OVERRIDE, 2};
  EXPECT_EQ(corekit::findString(30021), nullptr);
  EXPECT_STREQ(corekit::loadString(30021), "");

  corekit::registerStringTable(base);
  corekit::registerStringTable(over);
  corekit::registerStringTable(base);  // again: no effect, and no loop
  EXPECT_STREQ(corekit::loadString(30021), "Eingabe fehlerhaft. Bitte wiederholen!");
  EXPECT_STREQ(corekit::loadString(30022), "Eingabe:");
  EXPECT_STREQ(corekit::loadString(30023), "Fehler ");
  EXPECT_EQ(corekit::findString(30024), nullptr);

  corekit::unregisterStringTable(over);
  EXPECT_STREQ(corekit::loadString(30022), "Bitte Daten eingeben:");
  EXPECT_EQ(corekit::findString(30023), nullptr);
  corekit::unregisterStringTable(over);  // unknown now: ignored
  corekit::unregisterStringTable(base);
  EXPECT_EQ(corekit::findString(30021), nullptr);
}
