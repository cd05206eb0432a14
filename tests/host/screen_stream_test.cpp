// Screen text as it happens: completed lines at once, the rest at the box.
#include "host/embed/screen_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mirel::host {
namespace {

// Two printers: only their addresses count.
int MAIN;
int INNER;

TEST(ScreenStream, ALongLinePrintedPieceByPieceIsScannedOnce) {
  // 200000 pieces: searching the whole line again at each would take minutes.
  std::string display;
  ScreenStream stream;
  for (int i = 0; i < 200000; ++i) {
    display += 'x';
    ASSERT_TRUE(stream.grown(&MAIN, display).empty());
  }
  display += "\r\n";
  EXPECT_EQ(stream.grown(&MAIN, display).size(), 200002u);
  EXPECT_EQ(stream.rest(&MAIN, display), "");
}

TEST(ScreenStream, TheRestOfATextThatWasGatheredAnewIsAllOfIt) {
  ScreenStream stream;
  EXPECT_EQ(stream.grown(&MAIN, "one\r\ntwo"), "one\r\n");
  EXPECT_EQ(stream.grown(&MAIN, "x\r\n"), "x\r\n");  // shorter: the text was gathered anew
  EXPECT_EQ(stream.rest(&MAIN, "x\r\nlast"), "last");
  EXPECT_EQ(stream.rest(&MAIN, "other"), "other");
}

TEST(ScreenStream, EachGatheringIsFollowedApart) {
  // What each call gives, in the order of the calls; the outer gathering's
  // line "E" stays open across the inner box, and the inner gathering of
  // the same printer address comes again after its box.
  const struct {
    bool box;
    const void* id;
    const char* text;
    const char* shown;
  } steps[] = {
      {false, &MAIN, "first\r\n", "first\r\n"},
      {false, &MAIN, "first\r\nE", ""},
      {false, &INNER, "in 3 |\r\n", "in 3 |\r\n"},
      {true, &INNER, "in 3 |\r\n", ""},
      {false, &INNER, "in 4\r\n", "in 4\r\n"},
      {true, &INNER, "in 4\r\n", ""},
      {true, nullptr, "not screen text", "not screen text"},
      {false, &MAIN, "first\r\nEF\r\n", "EF\r\n"},
      {true, &INNER, "never grown", "never grown"},
      {true, &MAIN, "first\r\nEF\r\nlast", "last"},
      {true, &MAIN, "first\r\n", "first\r\n"},  // afresh after its box
  };
  ScreenStream stream;
  int step = 0;
  for (const auto& s : steps) {
    std::string_view shown = s.box ? stream.rest(s.id, s.text) : stream.grown(s.id, s.text);
    EXPECT_EQ(shown, s.shown) << "step " << step;
    ++step;
  }
}

// A caller that lets the stream forget, as mirel's console does: the
// gathering drops what the stream says, as the printer does.
TEST(ScreenStream, WhatWasShownIsForgottenAndTheBytesStayTheSame) {
  ScreenStream stream;
  std::string display, written, expected;
  size_t longest = 0;
  auto grow = [&](const std::string& piece) {
    display += piece;
    expected += piece;
    size_t forget = 0;
    written += stream.grown(&MAIN, display, false, &forget);
    display.erase(0, forget);
    longest = std::max(longest, display.size());
  };
  for (int i = 0; i < 100000; ++i) grow("line " + std::to_string(i) + "\r\n");
  for (int i = 0; i < 100000; ++i) grow("endless ");  // a line that never ends
  grow("\r");                                         // the LF may still follow
  grow("\nlast");
  written += stream.rest(&MAIN, display);
  EXPECT_TRUE(written == expected) << written.size() << " bytes instead of " << expected.size();
  EXPECT_LE(longest, SHOWN_KEPT + LONGEST_HELD_LINE + 16);
  // The box's text still ends as the whole text did.
  EXPECT_EQ(display.back(), 't');
}

}  // namespace
}  // namespace mirel::host
