// INPUT and LINE INPUT through their library entries: the text fields of a
// line, the dialog's text, asking again, Cancel, and input from a file.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>

#include "common/error_codes.h"
#include "runtime/library/field_scanner.h"
#include "runtime/library/input_dialog.h"
#include "runtime/library/input_entries.h"
#include "runtime/library/input_state.h"
#include "runtime/library/vmiosys.h"
#include "tests/runtime/print_fixture.h"

using namespace mirel;
using namespace mirel::library;
using namespace mirel::test;

namespace {

// Holds one line to scan, the field text and rejection flag expected from it, and what must remain
// unread at the position afterwards.
struct TextCase {
  const char* line;
  const char* field;
  bool rejected;
  const char* rest;
};

// Leading blanks go, but a blank before the comma stays in an unquoted field: "  a b , c" gives "a
// b " and leaves " c". After a closing quote the blanks and the comma are skipped, while other
// characters stay as the rest without a rejection. A field that is empty before a comma is
// accepted; a line with nothing but blanks is rejected.
const TextCase TEXT_FIELDS[] = {
    {"abc", "abc", false, ""},
    {"  a b , c", "a b ", false, " c"},
    {"\"a, b\"  , c", "a, b", false, " c"},
    {"\"a\"\"b\"", "a\"b", false, ""},
    {"\"\"", "", false, ""},
    {"\"ab\"cd", "ab", false, "cd"},
    {"\"open", "", true, ""},
    {",x", "", false, "x"},
    {"", "", true, ""},
    {"   ", "", true, ""},
};

TEST(TextField, FollowsTheFieldRule) {
  for (const TextCase& c : TEXT_FIELDS) {
    std::string line = c.line;
    // The scanner moves this pointer past what it consumed, so it needs a writable copy of the
    // line and the rest can be compared through it.
    char* position = line.data();
    // One byte more than the longest input line, for the terminating NUL that the string
    // comparison relies on.
    char field[INPUT_LINE_LENGTH + 1];
    bool rejected = false;
    size_t n = scanTextField(position, field, rejected);
    EXPECT_STREQ(field, c.field) << c.line;
    EXPECT_EQ(n, std::string(c.field).size()) << c.line;
    EXPECT_EQ(rejected, c.rejected) << c.line;
    EXPECT_STREQ(position, c.rest) << c.line;
  }
}

// Answers input dialogs from a script and records what they showed; an
// empty script is the end of input (Cancel).
class InputRecorder : public BoxRecorder {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    panekit::IconStyle icon;
    // Only the address is compared, to tell whose screen text the dialog was given.
    panekit::ScreenTextId screenText;
  };
  std::deque<std::string> lines;
  std::vector<Shown> shown;

  bool readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) override {
    // Recorded before the script is looked at, so a cancelled dialog counts as shown too. The
    // texts are copied because the request belongs to the caller.
    shown.push_back({std::string(request.text), std::string(request.caption), request.icon,
                     request.screenText});
    if (lines.empty()) return false;
    line.assign(lines.front());
    lines.pop_front();
    return true;
  }
};

class Input : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    panekit::setConsoleSink(&input);
  }
  // INPUT [prompt] into an INTEGER and a string, once: true when the line fitted.
  bool inputIntAndText(const char* prompt, double& number, std::string& text) {
    ArgBlock args;
    args.integer(2);
    if (prompt)
      args.text(prompt);
    else
      args.omitted();
    call(INP, args);
    return scanIntAndText(number, text);
  }
  // Scans in the order of the fields on the line, and asks SCNTST last, since only then can
  // characters left over be noticed. For file input the result is true even for a bad line; there
  // the failure is in the error code.
  bool scanIntAndText(double& number, std::string& text) {
    number = load<double>(call(SCNI).data());
    text = resultText(call(SCNC));
    return load<double>(call(SCNTST).data()) != 0;
  }
  // LINE INPUT without a prompt.
  std::string lineInput() {
    ArgBlock noPrompt;
    noPrompt.omitted();
    return resultText(call(INLNP, noPrompt));
  }
  // Reads the error code and clears it, so that a later check sees only errors raised after this
  // one.
  int16_t takeError() {
    int16_t code = ERRCODE;
    ERRCODE = 0;
    return code;
  }

  InputRecorder input;
};

TEST_F(Input, ShowsTheScreenTextAndPromptAndClearsThemAfterALineThatFits) {
  printer().DISPLAY("Name?");
  printer().title.assign("Box");
  input.lines = {"12, abc"};
  double number;
  std::string text;
  EXPECT_TRUE(inputIntAndText("Wert", number, text));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(text, "abc");
  ASSERT_EQ(input.shown.size(), 1u);
  // The gathered text and the prompt are joined without a separator: "Name?" and "Wert" become
  // "Name?Wert".
  EXPECT_EQ(input.shown[0].text, "Name?Wert");
  EXPECT_EQ(input.shown[0].caption, "Box");
  EXPECT_EQ(input.shown[0].screenText, &printer());  // the text the printer gathered
  EXPECT_TRUE(printer().display.empty());
  EXPECT_TRUE(printer().title.empty());
}

TEST_F(Input, WithoutTextOrPromptAsksForData) {
  input.lines = {"1,x"};
  double number;
  std::string text;
  EXPECT_TRUE(inputIntAndText(nullptr, number, text));
  // The standard request appears only because both the screen text and the prompt are missing.
  EXPECT_EQ(input.shown.at(0).text, "Bitte Daten eingeben:");
}

TEST_F(Input, ALineThatDoesNotFitIsAskedForAgain) {
  printer().DISPLAY("Screen");
  // Too few fields, characters left over, out of range, a point in an
  // integer field; then a line that fits.
  input.lines = {"12", "12, abc, 5", "40000, a", "1.5, a", "7, \"q\"\"t\""};
  double number;
  std::string text;
  // Each pass is one run of the statement and uses up one scripted line; false tells the program
  // to run it again.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(inputIntAndText("P", number, text)) << i;
  // A rejected line must not clear the gathered text; that happens only once a line fits.
  EXPECT_EQ(printer().display.view(), "Screen");
  EXPECT_TRUE(inputIntAndText("P", number, text));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "q\"t");
  ASSERT_EQ(input.shown.size(), 5u);
  EXPECT_EQ(input.shown[0].text, "ScreenP");
  // From the second dialog on, the error message takes the place of both screen text and prompt.
  // Five lines make five dialogs, so 1 to 4 are the repeats.
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(input.shown[i].text, "Eingabe fehlerhaft. Bitte wiederholen!");
  EXPECT_TRUE(printer().display.empty());
  EXPECT_EQ(takeError(), 0);
}

TEST_F(Input, CancelIsTheStopRequest) {
  printer().DISPLAY("Screen");
  ArgBlock args;
  args.integer(1).omitted();
  // The script is empty, so the recorder returns false, which stands for Cancel. The gathered text
  // is dropped just as after a line that fits.
  call(INP, args);
  EXPECT_EQ(takeError(), mirel::ERR_STOP);
  EXPECT_TRUE(printer().display.empty());
}

TEST_F(Input, TheIconFollowsTheKindOfTheNextBox) {
  printer().boxKind = 2;
  input.lines = {"x"};
  lineInput();
  EXPECT_EQ(input.shown.at(0).icon, panekit::ICON_WARNING);
  // The kind holds for a single box and falls back to 0, so the next dialog does not inherit the
  // warning icon.
  EXPECT_EQ(printer().boxKind, 0);
}

TEST_F(Input, LineInputShowsTheScreenTextOnceAndTakesTheLineAsItIs) {
  printer().DISPLAY("Gathered\r\n");
  input.lines = {"  a, \"b\"  ", "second"};
  ArgBlock prompt;
  prompt.text("Zeile:");
  EXPECT_EQ(resultText(call(INLNP, prompt)), "  a, \"b\"  ");
  EXPECT_EQ(lineInput(), "second");
  ASSERT_EQ(input.shown.size(), 2u);
  EXPECT_EQ(input.shown[0].text, "Gathered\r\nZeile:");
  // The first dialog used up the gathered text, and this call has no prompt, so the standard
  // request is shown.
  EXPECT_EQ(input.shown[1].text, "Bitte Daten eingeben:");
}

TEST_F(Input, ALongLineIsCutToTheInputLine) {
  // The 400 characters must stay more than INPUT_LINE_LENGTH, or nothing would be cut and the test
  // would prove nothing.
  input.lines = {std::string(400, 'x')};
  EXPECT_EQ(lineInput(), std::string(INPUT_LINE_LENGTH, 'x'));
}

TEST_F(Input, InputFromAFileLeavesTheScreenTextAlone) {
  char pattern[] = "/tmp/mirel-input-XXXXXX";
  // mkdtemp replaces the X characters in the array itself, hence no string literal. The assertion
  // ends the test on failure, before a directory name is built from the pattern.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern, file = dir + "/in.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for input.
  std::ofstream(file, std::ios::binary) << "bad\r\n5, five\r\nline\r\n";
  ASSERT_TRUE(vm.files->OPEN(file.c_str(), "I", 1));
  printer().DISPLAY("Screen");
  ArgBlock channel;
  channel.integer(0).integer(1);
  double number;
  std::string text;
  call(IN, channel);
  EXPECT_TRUE(scanIntAndText(number, text));  // the bad line: an error, not a second line
  EXPECT_EQ(takeError(), ERR_BAD_DATA);
  call(IN, channel);
  EXPECT_TRUE(scanIntAndText(number, text));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(text, "five");
  ArgBlock lineChannel;
  lineChannel.integer(1);
  EXPECT_EQ(resultText(call(INLN, lineChannel)), "line");
  EXPECT_EQ(printer().display.view(), "Screen");
  // A bad file line must not mark the console input as a repeat, or the dialog below would show
  // the error message instead of the screen text.
  EXPECT_EQ(printer().retryInput, 0);
  EXPECT_TRUE(input.shown.empty());
  // The console's next dialog shows the text as it was.
  input.lines = {"x"};
  lineInput();
  EXPECT_EQ(input.shown.at(0).text, "Screen");
  vm.files->CLOSEALL();
  std::string command = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(takeError(), 0);
}

TEST_F(Input, AFileLineThatDoesNotFitIsAnErrorAndTheNextLineIsTheNextStatements) {
  // INPUT #1, N, T$ on each line of the file.
  struct FitCase {
    // A std::string and not a C string, because one of the lines holds a NUL byte.
    std::string line;
    int16_t error;
    size_t textLength;  // of T$ when the line fits
  };
  // The last two quoted cases separate the limits: 65000 quotes are 32500 characters of text on a
  // line that still fits, whereas 65534 would be 32767, a legal string, but the line itself is
  // 65539 bytes long.
  const FitCase cases[] = {
      {"1, a", 0, 1},
      {"1, a, 3", ERR_BAD_DATA, 0},                                 // a field left over
      {"1", ERR_BAD_DATA, 0},                                       // a field missing
      {"x, a", ERR_BAD_DATA, 0},                                    // not a number
      {"1, \"open", ERR_BAD_DATA, 0},                               // a quote never closed
      {std::string("1, a\0b", 7), ERR_BAD_DATA, 0},                 // a NUL byte
      {"1, \"" + std::string(32767, 'q') + "\"", 0, 32767},         // the longest string
      {"1, " + std::string(32768, 'q'), ERR_BAD_DATA, 0},           // longer than a string
      {"1, \"" + std::string(65000, '"') + "\"", 0, 32500},         // doubled quotes
      {"1, \"" + std::string(65534, '"') + "\"", ERR_BAD_DATA, 0},  // longer than the line
      {"2, b", 0, 1},
  };
  char pattern[] = "/tmp/mirel-input-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern, file = dir + "/in.txt";
  {
    // The inner block closes the stream, so the whole file is written before OPEN.
    std::ofstream out(file, std::ios::binary);
    for (const FitCase& c : cases) out << c.line << "\r\n";
  }
  ASSERT_TRUE(vm.files->OPEN(file.c_str(), "I", 1));
  ArgBlock channel;
  channel.integer(0).integer(1);
  // Every case depends on the one before having consumed exactly its own line. The short line at
  // the end shows that reading resumes correctly after one that was too long.
  for (const FitCase& c : cases) {
    double number;
    std::string text;
    call(IN, channel);
    // The message is cut to 20 characters, as some lines have more than 65000.
    EXPECT_TRUE(scanIntAndText(number, text)) << c.line.substr(0, 20);
    EXPECT_EQ(takeError(), c.error) << c.line.substr(0, 20);
    if (c.error == 0) {
      EXPECT_EQ(text.size(), c.textLength) << c.line.substr(0, 20);
    }
  }
  EXPECT_TRUE(input.shown.empty());
  vm.files->CLOSEALL();
  std::string command = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(InputDialogTemplate, IsLargeFromFourLinesOfScreenText) {
  EXPECT_EQ(inputDialogTemplate("", false), TEMPLATE_INPUT_SMALL);
  // A line end after the third line does not begin a fourth, so this text still fits the small
  // template.
  EXPECT_EQ(inputDialogTemplate("1\r\n2\r\n3\r\n", false), TEMPLATE_INPUT_SMALL);
  // The lone carriage return counts as a line end as well, which makes four lines.
  EXPECT_EQ(inputDialogTemplate("1\r\n2\r3\r\n4", false), TEMPLATE_INPUT_LARGE);
  EXPECT_EQ(inputDialogTemplate("1\r\n2\r\n3\r\n4\r\n5\r\n", true), TEMPLATE_INPUT_ICON_LARGE);
  EXPECT_EQ(inputDialogTemplate("1\r\n2\r\n3", true), TEMPLATE_INPUT_ICON_SMALL);
}

TEST_F(Input, ValReadsTheNumberATextBeginsWith) {
  ArgBlock args;
  args.text("  -1.5D1 rest");
  // Leading blanks are skipped, D introduces the exponent, and reading stops before "rest": -1.5
  // times 10 is -15.
  EXPECT_EQ(load<double>(call(VAL, args).data()), -15);
}

}  // namespace
