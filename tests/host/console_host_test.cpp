// The console side of mirel: plain message boxes, input lines, --answer.
#include "host/console_host.h"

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
  int box(const char* text, panekit::ButtonSet buttons = panekit::BUTTONS_OK) {
    return host.showMessageBox({panekit::BOX_MESSAGE, buttons, 1, text, "Titel", nullptr});
  }
};

}  // namespace

TEST(ConsoleHost, PlainBoxesWriteTheirTextWithLineFeeds) {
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

TEST(ConsoleHost, AnswersAreTakenInOrderThenButtonOne) {
  ScriptedConsole console("", {2, 3});
  EXPECT_EQ(console.box("1", panekit::BUTTONS_YES_NO_CANCEL), 2);
  EXPECT_EQ(console.box("2", panekit::BUTTONS_YES_NO_CANCEL), 3);
  EXPECT_EQ(console.box("3", panekit::BUTTONS_YES_NO_CANCEL), 1);
}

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
    if (c.ok) {
      EXPECT_EQ(answers, c.answers) << c.text;
    }
  }
}
