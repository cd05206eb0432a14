/*
 * Registers two tables that share id 61022 and looks strings up while both, one or neither is
 * registered, to see which table answers. The registry outlives a lookup and is shared by the
 * process, so the test takes both tables out again before they go out of scope.
 */
#include "platform/resource_strings.h"

#include <gtest/gtest.h>

namespace {

// Ids no library of the project registers.
const corekit::ResourceString BASE[] = {{61021, "Eingabe fehlerhaft. Bitte wiederholen!"},
                                        {61022, "Bitte Daten eingeben:"}};
const corekit::ResourceString OVERRIDE[] = {{61022, "Eingabe:"}, {61023, "Fehler "}};

}  // namespace

TEST(ResourceStrings, NewestTableWinsAndUnregisteredTablesAreGone) {
  corekit::StringTable base{BASE, 2};
  corekit::StringTable over{OVERRIDE, 2};
  EXPECT_EQ(corekit::findString(61021), nullptr);
  EXPECT_STREQ(corekit::loadString(61021), "");

  corekit::registerStringTable(base);
  corekit::registerStringTable(over);
  // 61022 still gives the text of over afterwards, so registering base again does not move it to
  // the front.
  corekit::registerStringTable(base);  // again: no effect, and no loop
  EXPECT_STREQ(corekit::loadString(61021), "Eingabe fehlerhaft. Bitte wiederholen!");
  EXPECT_STREQ(corekit::loadString(61022), "Eingabe:");
  EXPECT_STREQ(corekit::loadString(61023), "Fehler ");
  EXPECT_EQ(corekit::findString(61024), nullptr);

  corekit::unregisterStringTable(over);
  EXPECT_STREQ(corekit::loadString(61022), "Bitte Daten eingeben:");
  EXPECT_EQ(corekit::findString(61023), nullptr);
  corekit::unregisterStringTable(over);  // unknown now: ignored
  corekit::unregisterStringTable(base);
  EXPECT_EQ(corekit::findString(61021), nullptr);
}
