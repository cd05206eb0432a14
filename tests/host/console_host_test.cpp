// The console side of mirel: plain message boxes, input lines, --answer.
#include "host/mirel/console_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace mirel::host;

namespace {

// Runs the console on a scripted standard input, returning what it wrote.
struct ScriptedConsole {
  FILE* in;
  FILE* out;
  char* outBuffer = nullptr;
  size_t outSize = 0;
  std::string input;
  ConsoleHost host;
  ScriptedConsole(std::string typed, std::vector<int> answers, bool plain = true)
      : in(fmemopen(nullptr, 4096, "w+")),
        out(open_memstream(&outBuffer, &outSize)),
        host(plain, std::move(answers), in, out) {
    std::fputs(typed.c_str(), in);
    std::rewind(in);
  }
  ~ScriptedConsole() {
    std::fclose(in);
    std::fclose(out);
    std::free(outBuffer);
  }
  std::string written() {
    std::fflush(out);
    return std::string(outBuffer, outSize);
  }
  int box(const char* text, panekit::ButtonSet buttons = panekit::BUTTONS_OK,
          panekit::ScreenTextId screenText = nullptr) {
    return host.showMessageBox(
        {panekit::BOX_MESSAGE, buttons, 1, text, "Titel", nullptr, screenText});
  }
  // The box that shows the screen text `id` gathered.
  int screenBox(panekit::ScreenTextId id, const char* text) {
    return box(text, panekit::BUTTONS_OK, id);
  }
};

}  // namespace

TEST(ConsoleHost, PlainBoxesWriteTheirTextWithLineFeeds) {
  // CR LF and a lone CR both become one LF, and a final LF is added only when the text does not
  // already end in one: "x\n" stays as it is, while "" becomes a bare "\n". The literals are split
  // before the "e" because it is a hex digit and would otherwise be read as part of the \x escape.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a\r\nb", "a\nb\n"},
      {"a\rb\r\n", "a\nb\n"},
      {"", "\n"},
      {"x\n", "x\n"},
      {"Gr\xFC\xDF"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n"},  // Windows-1252 to UTF-8
  };
  for (const auto& c : cases) {
    ScriptedConsole console("", {});
    EXPECT_EQ(console.box(c.text), 1);
    EXPECT_EQ(console.written(), c.shown) << c.text;
  }
}

// Two answers for three boxes: the first two boxes use up 2 and 3, and the third finds the list
// empty and gets 1.
TEST(ConsoleHost, AnswersAreTakenInOrderThenButtonOne) {
  ScriptedConsole console("", {2, 3});
  EXPECT_EQ(console.box("1", panekit::BUTTONS_YES_NO_CANCEL), 2);
  EXPECT_EQ(console.box("2", panekit::BUTTONS_YES_NO_CANCEL), 3);
  EXPECT_EQ(console.box("3", panekit::BUTTONS_YES_NO_CANCEL), 1);
}

// The prompt is written before the read, so the third call still shows "Name?" although it finds
// no more input and returns false. Line ends, CR LF as well as LF, are not part of the returned
// line.
TEST(ConsoleHost, InputReadsOneLineAndEndOfInputIsCancel) {
  ScriptedConsole console("first line\r\nsecond\n", {});
  corekit::CoreString line;
  panekit::InputRequest request{"Name?", "", "", panekit::ICON_NONE, nullptr};
  ASSERT_TRUE(console.host.readInputLine(request, line));
  EXPECT_EQ(std::string(line.chars(), line.length()), "first line");
  ASSERT_TRUE(console.host.readInputLine(request, line));
  EXPECT_EQ(std::string(line.chars(), line.length()), "second");
  EXPECT_FALSE(console.host.readInputLine(request, line));
  EXPECT_EQ(console.written(), "Name?\nName?\nName?\n");
}

TEST(ConsoleHost, AnswerListsAreParsedStrictly) {
  const struct {
    const char* text;
    bool ok;
    std::vector<int> answers;
  } cases[] = {{"2", true, {2}},  {"2,1,3", true, {2, 1, 3}}, {"", false, {}},    {"0", false, {}},
               {"2,", false, {}}, {"a", false, {}},           {"1,,2", false, {}}};
  for (const auto& c : cases) {
    std::vector<int> answers;
    EXPECT_EQ(parseAnswers(c.text, answers), c.ok) << c.text;
    // What a refused list leaves in answers is deliberately not checked, so callers should look at
    // the result first.
    if (c.ok) {
      EXPECT_EQ(answers, c.answers) << c.text;
    }
  }
}

namespace {
// Two gatherings of screen text, as two printers would report them: only
// their addresses count.
int MAIN;
int INNER;
}  // namespace

TEST(ConsoleHost, CompletedLinesAreWrittenAtOnceAndTheBoxWritesTheRest) {
  ScriptedConsole console("", {});
  console.host.screenTextGrown(&MAIN, "one\r\n");
  EXPECT_EQ(console.written(), "one\n");
  console.host.screenTextGrown(&MAIN, "one\r\ntwo");  // no line end yet
  EXPECT_EQ(console.written(), "one\n");
  console.host.screenTextGrown(&MAIN, "one\r\ntwo\r");  // the LF may still follow the CR
  EXPECT_EQ(console.written(), "one\n");
  console.host.screenTextGrown(&MAIN, "one\r\ntwo\r\nthree");
  EXPECT_EQ(console.written(), "one\ntwo\n");
  EXPECT_EQ(console.screenBox(&MAIN, "one\r\ntwo\r\nthree"), 1);
  EXPECT_EQ(console.written(), "one\ntwo\nthree\n");  // the bytes of the whole box
  // The next screen text starts afresh.
  console.host.screenTextGrown(&MAIN, "four\r\n");
  EXPECT_EQ(console.screenBox(&MAIN, "four\r\n"), 1);
  EXPECT_EQ(console.written(), "one\ntwo\nthree\nfour\n");
}

TEST(ConsoleHost, ABoxWhoseTextIsNotTheStreamedTextIsShownWhole) {
  ScriptedConsole console("", {});
  console.host.screenTextGrown(&MAIN, "old\r\n");
  EXPECT_EQ(console.box("other"), 1);
  EXPECT_EQ(console.written(), "old\nother\n");
  // The box took nothing of the screen text: its lines are not written again.
  console.host.screenTextGrown(&MAIN, "old\r\nnew\r\n");
  EXPECT_EQ(console.screenBox(&MAIN, "old\r\nnew\r\n"), 1);
  EXPECT_EQ(console.written(), "old\nother\nnew\n");
}

TEST(ConsoleHost, AnInnerStatementsBoxLeavesTheOuterScreenTextAlone) {
  // PRINT "first": PRINT "E";: then a function prints a line of its own and
  // its box shows it, then the outer line goes on.
  ScriptedConsole console("", {});
  console.host.screenTextGrown(&MAIN, "first\r\n");
  console.host.screenTextGrown(&MAIN, "first\r\nE");
  console.host.screenTextGrown(&INNER, "inner 3 |\r\n");
  EXPECT_EQ(console.screenBox(&INNER, "inner 3 |\r\n"), 1);
  console.host.screenTextGrown(&MAIN, "first\r\nEF 6\r\n");
  EXPECT_EQ(console.screenBox(&MAIN, "first\r\nEF 6\r\nlast"), 1);
  EXPECT_EQ(console.written(), "first\ninner 3 |\nEF 6\nlast\n");
}

TEST(ConsoleHost, GatheredTextIsWrittenOnDemand) {
  ScriptedConsole console("", {});
  console.host.screenTextGrown(&MAIN, "a\r\npart");
  console.host.writeGathered(&MAIN, "a\r\npart");
  EXPECT_EQ(console.written(), "a\npart\n");
}

TEST(ConsoleHost, InTheTerminalOnlyBoxesWithATitleOrAChoiceWait) {
  // An OK box without a title reads nothing: the typed line stays for the next box.
  ScriptedConsole console("x\n2\n", {}, /*plain=*/false);
  EXPECT_EQ(console.host.showMessageBox(
                {panekit::BOX_MESSAGE, panekit::BUTTONS_OK, 1, "hello", "", nullptr}),
            1);
  EXPECT_EQ(console.written(), "hello\n");
  // A choice: a wrong answer gets a hint, then the answer is taken.
  EXPECT_EQ(console.host.showMessageBox(
                {panekit::BOX_QUERY, panekit::BUTTONS_YES_NO, 2, "sure?", "Frage 1", nullptr}),
            2);
  // The "x" left unread by the first box is refused here, which brings the hint and a second
  // prompt, and then "2" is taken. Had the OK box read a line, the hint would not appear. Typed
  // text is not echoed into the output.
  EXPECT_EQ(console.written(),
            "hello\n"
            "sure?\n"
            "-- Frage: Frage 1 --\n"
            "[1] Ja  [2] Nein  (Enter: Nein)? "
            "Please answer 1 for Ja or 2 for Nein, or press Enter for Nein.\n"
            "[1] Ja  [2] Nein  (Enter: Nein)? ");
}

// The input holds one empty line. The first box reads it as Enter, the second meets the end of
// input, and both return 3, the default, rather than button 1.
TEST(ConsoleHost, InTheTerminalEnterOrTheEndOfInputGiveTheDefaultButton) {
  ScriptedConsole console("\n", {}, /*plain=*/false);
  panekit::MessageBoxRequest box{
      panekit::BOX_WARNING, panekit::BUTTONS_YES_NO_CANCEL, 3, "?", "", nullptr};
  EXPECT_EQ(console.host.showMessageBox(box), 3);
  EXPECT_EQ(console.host.showMessageBox(box), 3);
}
