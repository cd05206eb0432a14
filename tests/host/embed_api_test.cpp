// The C interface of libmrhost.so (mirel.h): variables by name before and
// after a run, calls of SUBs and FUNCTIONs with their conventions and
// failures, runs that start afresh, stops and cancelled input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/embed/mirel.h"

namespace {

// One BASIC program serves the fixture's tests, which reach its variables and procedures by name
// through the C interface. Its main part fills in arrays, a record and a run counter, while its
// procedures cover arguments by reference and by value, number and text results, a runtime error
// and INPUT. Host gathers what the program prints and deals out its input through two callbacks.
// The last two tests compile programs of their own, for calls made from inside a run and for
// diagnostics.
const char* const PROGRAM =
    "TYPE POINT\n"
    "  X AS INTEGER\n"
    "  TAG AS STRING * 4\n"
    "END TYPE\n"
    "DIM SHARED G%\n"
    "DIM P AS POINT\n"
    "DIM A%(3), M#(1 TO 2, 0 TO 2)\n"
    "RUNS% = RUNS% + 1\n"
    "END\n"
    "FUNCTION ADD#(A#, B%)\n"
    "  ADD# = A# + B%\n"
    "END FUNCTION\n"
    "FUNCTION JOIN$(A$, BYVAL B$, BYVAL C%)\n"
    "  JOIN$ = A$ + B$ + LTRIM$(STR$(C%))\n"
    "END FUNCTION\n"
    "FUNCTION TWICE&(BYVAL N&)\n"
    "  TWICE& = 2 * N&\n"
    "END FUNCTION\n"
    "SUB SETG(V%)\n"
    "  G% = V%\n"
    "  V% = 0\n"
    "END SUB\n"
    "FUNCTION DIVIDE#(A#)\n"
    "  DIVIDE# = 1 / A#\n"
    "END FUNCTION\n"
    "FUNCTION ASK$\n"
    "  INPUT \"Name\"; N$\n"
    "  ASK$ = \"<\" + N$ + \">\"\n"
    "END FUNCTION\n";

struct Host {
  std::string screen;
  std::vector<std::string> lines;  // answers for INPUT; none left is Cancel
  // Index of the next answer. It only moves forward, so a test that needs input again has to add
  // lines or reset it.
  size_t next = 0;
};

void onOutput(void* context, const char* text, size_t length) {
  static_cast<Host*>(context)->screen.append(text, length);
}

// The pointer leads into host->lines, so the vector must not change while the program still reads
// the answer.
const char* onInput(void* context) {
  auto* host = static_cast<Host*>(context);
  return host->next < host->lines.size() ? host->lines[host->next++].c_str() : nullptr;
}

class EmbedApi : public ::testing::Test {
 protected:
  // ASSERT_NE works here because SetUp returns void; when it fails, gtest skips the test's body
  // but still calls TearDown, where closing a null program is allowed.
  void SetUp() override {
    program = mirel_compile("api.bas", PROGRAM, nullptr, nullptr);
    ASSERT_NE(program, nullptr);
    mirel_set_output(program, onOutput, &host);
    mirel_set_input(program, onInput, &host);
  }
  void TearDown() override { mirel_close(program); }
  mirel_program* program = nullptr;
  Host host;
};

mirel_value number(double n) { return {MIREL_NUMBER, n, nullptr}; }
// Holds the pointer and no copy, so the text must outlive the value; the callers pass literals.
mirel_value text(const char* t) { return {MIREL_TEXT, 0, t}; }

TEST_F(EmbedApi, VariablesByNameAfterARun) {
  // The run has to come first, because DIM gives the arrays their bounds only when it is executed.
  ASSERT_EQ(mirel_run(program), 0);
  // A%(3) is the last element, so index 4 gives 9, and M# with one index instead of two gives
  // 1045. P and A% without a field or index are no single value, hence 13. STRING * 4 cuts
  // "abcdef" to "abcd" and fills "ü" with three blanks, counting characters and not bytes.
  struct Case {
    const char* name;
    mirel_value value;
    // 40000 does not fit the 16-bit RUNS%, so the set fails with 6 instead of wrapping around.
    int code;           // of the set
    const char* shown;  // what is read back, as a number or a text
  } cases[] = {
      {"A%(2)", number(7), 0, "7"},
      {"A%(3)", number(-2.5), 0, "-2"},  // rounded half to even, as CINT
      {"A%(4)", number(1), 9, nullptr},
      {"M#(2, 1)", number(1.25), 0, "1.25"},
      {"M#(1)", number(1), 1045, nullptr},
      {"P.X", number(3), 0, "3"},
      {"P.TAG", text("abcdef"), 0, "abcd"},
      {"P.TAG", text("ü"), 0, "ü   "},
      {"P.Q", number(1), 1020, nullptr},
      {"P", number(1), 13, nullptr},
      {"A%", number(1), 13, nullptr},
      {"RUNS%", number(40000), 6, nullptr},
      {"RUNS%", text("x"), 13, nullptr},
      {"NOBODY$", text("x"), 2002, nullptr},
      {"A%(", number(1), 13, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int code = c.value.type == MIREL_TEXT ? mirel_set_text(program, c.name, c.value.text)
                                          : mirel_set_number(program, c.name, c.value.number);
    EXPECT_EQ(code, c.code) << mirel_error_text(program);
    EXPECT_EQ(mirel_error_code(program), c.code);
    if (!c.shown) continue;
    if (c.value.type == MIREL_TEXT) {
      const char* value = nullptr;
      ASSERT_EQ(mirel_get_text(program, c.name, &value), 0);
      EXPECT_STREQ(value, c.shown);
    } else {
      double value = 0;
      ASSERT_EQ(mirel_get_number(program, c.name, &value), 0);
      // std::to_string writes six decimals, so only as many characters as the expected text has
      // are compared: "1.250000" is cut to "1.25".
      EXPECT_EQ(std::to_string(value).substr(0, std::string(c.shown).size()), c.shown);
    }
  }
  ASSERT_EQ(mirel_set_number(program, "A%(1)", 1), 0);
  EXPECT_STREQ(mirel_error_text(program), "");  // a success clears the last failure
  mirel_set_number(program, "NOBODY", 1);
  EXPECT_STREQ(mirel_error_text(program), "Undefinierte Variable: NOBODY");
}

TEST_F(EmbedApi, VariablesSetAfterLoadingAreWhatTheRunSees) {
  // Loading makes the variables exist without running anything, so RUNS% can be set to 41 and the
  // run counts it up to 42.
  ASSERT_EQ(mirel_load(program), 0);
  double value = 0;
  EXPECT_EQ(mirel_get_number(program, "A%(1)", &value), 10);  // DIM has not run yet
  ASSERT_EQ(mirel_set_number(program, "RUNS%", 41), 0);
  ASSERT_EQ(mirel_run(program), 0);
  ASSERT_EQ(mirel_get_number(program, "RUNS%", &value), 0);
  EXPECT_EQ(value, 42);
  // A second run starts afresh.
  ASSERT_EQ(mirel_run(program), 0);
  ASSERT_EQ(mirel_get_number(program, "RUNS%", &value), 0);
  // The first run used up the loaded state: neither the 41 nor the 42 is left, and RUNS% counts
  // from 0 again.
  EXPECT_EQ(value, 1);
}

TEST_F(EmbedApi, CallsProceduresByName) {
  // Case does not matter and the suffix may be left off, so "ADD" and "add#" both reach ADD#. No
  // mirel_run comes before these calls; mirel_call works on a program that was only compiled.
  struct Case {
    const char* name;
    std::vector<mirel_value> arguments;
    // B% takes 16 bits, so 32767 passes and 32768 gives 6; 3e9 is too large for the 32 bits of N&.
    int code;
    mirel_value result;
  } cases[] = {
      {"ADD", {number(1.5), number(2)}, 0, number(3.5)},
      {"add#", {number(-1), number(32767)}, 0, number(32766)},
      {"JOIN$", {text("a"), text("ü"), number(12)}, 0, text("aü12")},
      {"JOIN", {text(""), text(""), number(-3)}, 0, text("-3")},
      {"TWICE&", {number(1000000)}, 0, number(2000000)},
      {"SETG", {number(9)}, 0, {MIREL_NONE, 0, nullptr}},
      {"ADD", {number(1)}, 1025, {}},
      {"ADD", {number(1), number(2), number(3)}, 1025, {}},
      {"ADD", {text("1"), number(2)}, 13, {}},
      {"JOIN$", {number(1), text("b"), number(1)}, 13, {}},
      {"ADD", {number(1), number(32768)}, 6, {}},
      {"TWICE", {number(3e9)}, 6, {}},
      {"ADD$", {number(1), number(2)}, 901, {}},  // the suffix must fit the result
      {"NOSUCH", {}, 901, {}},
      {"DIVIDE", {number(0)}, 11, {}},
      {"DIVIDE", {number(4)}, 0, number(0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with stale values, so a failed call has to be seen setting the type to MIREL_NONE.
    mirel_value result{MIREL_TEXT, -1, "stale"};
    int code = mirel_call(program, c.name, c.arguments.data(), int(c.arguments.size()), &result);
    EXPECT_EQ(code, c.code) << mirel_error_text(program);
    if (code != 0) {
      EXPECT_EQ(result.type, MIREL_NONE);
      continue;
    }
    ASSERT_EQ(result.type, c.result.type);
    if (result.type == MIREL_NUMBER) {
      EXPECT_EQ(result.number, c.result.number);
    }
    if (result.type == MIREL_TEXT) {
      EXPECT_STREQ(result.text, c.result.text);
    }
  }
  // The by-reference argument was the call's own copy; SETG set the shared G%.
  double g = 0;
  // Ten more calls followed SETG, most of them failing, and G% still has its 9: unlike mirel_run,
  // a call does not start the program afresh.
  ASSERT_EQ(mirel_get_number(program, "G%", &g), 0);
  EXPECT_EQ(g, 9);
  // A null array with a count of 1 is refused as a wrong parameter list and not read.
  EXPECT_EQ(mirel_call(program, "DIVIDE", nullptr, 1, nullptr), 1025);
  mirel_value zero = number(0);
  EXPECT_EQ(mirel_call(program, "DIVIDE", &zero, 1, nullptr), 11);
  // The division is in the 24th line of PROGRAM, so a line added above it changes this number.
  EXPECT_EQ(mirel_error_line(program), 24);
  EXPECT_STREQ(mirel_error_text(program), "Division durch 0");
  EXPECT_EQ(mirel_call(program, "ADD", nullptr, 0, nullptr), 1025);
  EXPECT_STREQ(mirel_error_text(program), "Fehler in Parameterliste (ADD)");
}

TEST_F(EmbedApi, InputInACallAndItsCancel) {
  // With one answer for two calls, the second finds the list used up, and onInput returns the null
  // that means Cancel.
  host.lines = {"Ada"};
  mirel_value result;
  ASSERT_EQ(mirel_call(program, "ASK", nullptr, 0, &result), 0) << mirel_error_text(program);
  ASSERT_EQ(result.type, MIREL_TEXT);
  EXPECT_STREQ(result.text, "<Ada>");
  // INPUT adds the question mark and the line break; the answer itself is not echoed.
  EXPECT_EQ(host.screen, "Name?\n");
  // Cancel ends the program before the FUNCTION returns: there is no result.
  EXPECT_EQ(mirel_call(program, "ASK", nullptr, 0, &result), MIREL_STOPPED);
  EXPECT_EQ(result.type, MIREL_NONE);
}

TEST_F(EmbedApi, AStopAskedWhileNothingRunsIsForgotten) {
  mirel_stop(program);
  EXPECT_EQ(mirel_run(program), 0);
  mirel_value four = number(4), result;
  // Asked again, because a call could treat a leftover stop differently from a run.
  mirel_stop(program);
  EXPECT_EQ(mirel_call(program, "DIVIDE", &four, 1, &result), 0);
  EXPECT_EQ(result.number, 0.25);
}

// What a host command's callback does to the program that runs: reading
// and setting variables work, starting another run or call is refused.
struct Reentry {
  mirel_program* program;
  std::vector<int> codes;
  double g = -1;
};

int reenter(void* context, int, mirel_command*) {
  auto* r = static_cast<Reentry*>(context);
  mirel_value nine = number(9);
  // The elements of a braced list are evaluated from left to right, so G% is set to 5 before it is
  // read back.
  r->codes = {mirel_run(r->program), mirel_call(r->program, "SETG", &nine, 1, nullptr),
              mirel_load(r->program), mirel_set_number(r->program, "G%", 5),
              mirel_get_number(r->program, "G%", &r->g)};
  mirel_close(r->program);  // refused: it runs
  return 0;
}

TEST(EmbedApiReentry, CallbacksCannotStartRunsButReachVariables) {
  // SETSIZE is there to trigger the callback, and the PRINT after it shows that the running
  // program sees the value the callback set.
  mirel_program* p =
      mirel_compile("re.bas", "DIM SHARED G%\nSETSIZE 12\nPRINT G%\n", nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  Reentry r{p, {}};
  Host host;
  mirel_set_output(p, onOutput, &host);
  mirel_set_commands(p, reenter, &r);
  EXPECT_EQ(mirel_run(p), 0);
  // Run, call and load are refused with 5, while setting and getting the variable give 0.
  EXPECT_EQ(r.codes, (std::vector<int>{5, 5, 5, 0, 0}));
  EXPECT_EQ(r.g, 5);
  EXPECT_EQ(host.screen, " 5 \n");
  mirel_close(p);
}

TEST(EmbedApiFiles, ProblemsOfFilesAreDiagnostics) {
  struct Seen {
    int code = 0;
    int line = -1;
    std::string text;
  } seen;
  // The lambda captures nothing, so it converts to the plain function pointer the C interface
  // takes; seen has to travel through the context.
  auto record = [](void* context, int code, int line, int, const char* text) {
    auto* s = static_cast<Seen*>(context);
    s->code = code;
    s->line = line;
    s->text = text;
  };
  EXPECT_EQ(mirel_compile_file("no_such.bas", record, &seen), nullptr);
  EXPECT_EQ(seen.code, 53);
  EXPECT_EQ(seen.text, "cannot open 'no_such.bas': No such file or directory");
  EXPECT_EQ(mirel_open_module("no_such.mrm", record, &seen), nullptr);
  // A problem with the file itself has no source line and is reported with 0.
  EXPECT_EQ(seen.line, 0);
  EXPECT_EQ(mirel_compile("bad.bas", "X = (1 +\n", record, &seen), nullptr);
  EXPECT_EQ(seen.line, 1);
  EXPECT_STREQ(mirel_message_text(901, "MAIN"), "Unterprogramm MAIN nicht gefunden");
  // A null handle is refused, not followed.
  EXPECT_EQ(mirel_run(nullptr), 5);
  EXPECT_EQ(mirel_call(nullptr, "X", nullptr, 0, nullptr), 5);
  mirel_stop(nullptr);
  mirel_close(nullptr);
}

}  // namespace
