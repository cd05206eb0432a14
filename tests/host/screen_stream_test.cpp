// Screen text as it happens: completed lines at once, the rest at the box.
#include "host/screen_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace mirel::host {
namespace {

TEST(ScreenStream, ALongLinePrintedPieceByPieceIsScannedOnce) {
  // 200000 pieces: searching the whole line again at each would take minutes.
  std::string display;
  ScreenStream stream;
  for (int i = 0; i < 200000; ++i) {
    display += 'x';
    ASSERT_TRUE(stream.grown(display).empty());
  }
  display += "\r\n";
  EXPECT_EQ(stream.grown(display).size(), 200002u);
  EXPECT_EQ(stream.rest(display), "");
}

TEST(ScreenStream, TheRestOfATextThatWasGatheredAnewIsAllOfIt) {
  ScreenStream stream;
  EXPECT_EQ(stream.grown("one\r\ntwo"), "one\r\n");
  EXPECT_EQ(stream.grown("x\r\n"), "x\r\n");  // shorter: the text was gathered anew
  EXPECT_EQ(stream.rest("x\r\nlast"), "last");
  EXPECT_EQ(stream.rest("other"), "other");
}

}  // namespace
}  // namespace mirel::host
