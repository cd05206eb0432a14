// The vandal: programs made from the input's bytes that do ordinary work
// (strings, arrays, records, a procedure with locals, timer events) while
// they take VARPTR of their own variables, follow the pointers stored there
// to array objects, element storage, string texts and records, and write
// bytes of the input into them. Any sanitizer report is a finding; a BASIC
// error (trapped or not) is fine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"

namespace {

// A read cursor over the fuzz input, which it does not own. Past the end every read gives 0
// instead of failing, so a statement begun on the last byte can still be completed.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  // Takes one byte, so n must be 1 to 256: zero would divide by zero and choices from 256 on could
  // not be reached.
  unsigned pick(unsigned n) { return next() % n; }
  // Most significant byte first: 01 02 03 04 gives 0x01020304. Bytes missing at the end count as
  // 0.
  int32_t word32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | next();
    return int32_t(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// These names must exist in the main program that program() builds; the list may grow as long as
// each entry can stand inside VARPTR( ).
const char* const GLOBAL_TARGETS[] = {"S$",  "T$",  "N%",     "L&",     "D#",     "IA%",
                                      "SA$", "DA#", "IA%(1)", "SA$(2)", "SA$(0)", "R",
                                      "R2",  "P",   "Q",      "R.V",    "R.T"};
// For statements inside SUB Work: its own locals and parameter, plus elements of the shared
// arrays.
const char* const LOCAL_TARGETS[] = {"LS$", "LA%", "LA%(1)", "K%", "SA$(3)", "IA%"};

std::string number(int32_t v) {
  // The most negative LONG has no literal of its own.
  if (v == INT32_MIN) v = INT32_MIN + 1;
  return std::to_string(v);
}

// Gives -1 to 10, so MID$ also gets starts and lengths that are zero or negative.
std::string smallNumber(Bytes& in) { return std::to_string(int(in.pick(12)) - 1); }

template <size_t N>
std::string target(Bytes& in, const char* const (&names)[N]) {
  return names[in.pick(N)];
}

// A value to write: a number from the input, an address of a variable, or
// what a forged pointer already reaches.
template <size_t N>
std::string value(Bytes& in, const char* const (&names)[N]) {
  switch (in.pick(8)) {
    case 0:
      return number(in.word32());
    case 1:
      return std::to_string(int(int16_t(in.next() << 8 | in.next())));
    case 2:
      return "VARPTR(" + target(in, names) + ")";
    case 3:
      return "VARPTR(" + target(in, names) + ") + " + std::to_string(in.pick(8));
    case 4:
      return "Q";
    case 5:
      return "Q.L0";
    case 6:
      return "P.L1";
    default:
      // As 16 bits this is 0x8003: the top bit set above the 3.
      return "-32765";  // an owned length of 3
  }
}

// One statement that moves or writes through the shared pointers P and Q. They keep their values
// between statements, so chains build up: P = VARPTR(S$) + 0, then Q = P.L0, then Q.I0 = 5 writes
// where the variable's first four bytes point. Offsets of up to 5 also give addresses that lie
// inside a field.
template <size_t N>
std::string forge(Bytes& in, const char* const (&names)[N]) {
  static const char* const FIELDS[] = {"L0", "L1", "I0", "I1"};
  switch (in.pick(6)) {
    case 0:
      return "P = VARPTR(" + target(in, names) + ") + " + std::to_string(in.pick(6));
    case 1:
      return "Q = P.L" + std::to_string(in.pick(2));
    case 2:
      return "Q = VARPTR(" + target(in, names) + ")";
    case 3:
      return std::string("P.") + FIELDS[in.pick(4)] + " = " + value(in, names);
    case 4:
      return std::string("Q.") + FIELDS[in.pick(4)] + " = " + value(in, names);
    default:
      return "P = Q.L0";
  }
}

// One ordinary statement. k is 0 to 5 and j is 0 to 10, the bounds of SA$ and IA%, so these
// indexes fit the arrays as declared. Both are drawn before the case is picked, so each statement
// uses at least three bytes, even where it needs neither.
std::string work(Bytes& in) {
  const std::string k = std::to_string(in.pick(6)), j = std::to_string(in.pick(11));
  switch (in.pick(18)) {
    case 0:
      return "S$ = S$ + \"ab\" + SA$(" + k + ")";
    case 1:
      return "T$ = MID$(S$, " + smallNumber(in) + ", " + smallNumber(in) + ")";
    case 2:
      return "SA$(" + k + ") = S$ + STR$(" + j + ")";
    case 3:
      // AND 7 keeps the inner index within 0 to 7 whatever the element holds, even after a forged
      // write.
      return "IA%(" + j + ") = IA%((IA%(" + j + ") AND 7)) + " + k;
    case 4:
      return "N% = LEN(SA$(" + k + ")) + IA%(" + j + ")";
    case 5:
      // The new bounds equal the declared ones, so later statements can go on indexing with k.
      return "ERASE SA$: REDIM SA$(0 TO 5): SA$(1) = T$";
    case 6:
      return "ERASE IA%: REDIM IA%(0 TO 10)";
    case 7:
      // Linking the new record to R2 builds the list that case 9 walks along.
      return "ALLOCATE R: R.V = " + j + ": R.T = \"ab\": R.NextNode = R2";
    case 8:
      return "ERASE R";
    case 9:
      return "R2 = R: R = R.NextNode";
    case 10:
      return "Work " + j;
    case 11:
      return "DA#(" + std::to_string(1 + in.pick(3)) + ", " + std::to_string(1 + in.pick(4)) +
             ") = D# + IA%(" + j + "): D# = DA#(1, 2) / 3";
    case 12:
      return "L& = INSTR(S$, \"b\") + LEN(T$): S$ = UCASE$(LEFT$(S$, " + j + "))";
    case 13:
      return "FOR I% = 1 TO " + k + ": T$ = T$ + CHR$(65 + I%): NEXT";
    case 14:
      return "T$ = S$: S$ = SA$(" + k + "): SA$(" + k + ") = T$";
    case 15:
      return "IF LEN(S$) > 200 OR LEN(T$) > 200 THEN S$ = \"\": T$ = \"\"";
    // Limits the growth of the strings that other cases keep appending to.
    case 16:
      return in.pick(2) ? "TIMER ON" : "TIMER OFF";
    default:
      return "T$ = SA$(" + k + ") + T$: SA$(" + k + ") = RIGHT$(T$, 3)";
  }
}

// Builds the whole source. SUB Work gets its forged statements first, at most 4, from the front of
// the input; the main body then takes up to 400 from what remains. The fixed text around them
// declares what the statements use. Trap resumes after the failing statement, so one error does
// not end the run; the 301st does, which bounds a program that keeps failing.
std::string program(Bytes& in) {
  std::string body, sub;
  for (int i = 0; i < 4 && !in.empty(); ++i) sub += "  " + forge(in, LOCAL_TARGETS) + "\n";
  // A byte divisible by 3 gives a forged statement, the others ordinary work, so roughly two in
  // three statements use the memory that the forged ones alter.
  for (int i = 0; i < 400 && !in.empty(); ++i)
    body += (in.pick(3) == 0 ? forge(in, GLOBAL_TARGETS) : work(in)) + "\n";
  return "TYPE Raw\n"
         "  L0 AS LONG\n  L1 AS LONG\n  I0 AS INTEGER\n  I1 AS INTEGER\n"
         "END TYPE\n"
         "TYPE Node\n"
         "  V AS LONG\n  T AS STRING * 4\n  NextNode AS POINTER TO Node\n"
         "END TYPE\n"
         "DECLARE SUB Work (K%)\n"
         "DIM SHARED IA%(0 TO 10), SA$(0 TO 5), DA#(1 TO 3, 1 TO 4)\n"
         "DIM SHARED P AS POINTER TO Raw, Q AS POINTER TO Raw\n"
         "DIM SHARED R AS POINTER TO Node, R2 AS POINTER TO Node\n"
         "ON ERROR GOTO Trap\n"
         "ON TIMER(1) GOSUB Tick\n"
         "TIMER ON\n"
         "S$ = \"seed\": SA$(1) = STRING$(5, \"q\"): IA%(2) = 7\n" +
         body +
         "END\n"
         "Trap:\n"
         "E% = E% + 1\n"
         "IF E% > 300 THEN END\n"
         "RESUME NEXT\n"
         "Tick:\n"
         "TK% = TK% + 1: T$ = T$ + \"t\": SA$(TK% MOD 6) = STR$(TK%): IA%(TK% AND 7) = TK%\n"
         "RETURN\n"
         "SUB Work (K%)\n"
         "  DIM LS$, LA%(0 TO 3)\n"
         "  LS$ = SA$(K% MOD 6) + \"w\"\n"
         "  LA%(K% AND 3) = K%\n" +
         sub +
         "  IA%(K% AND 7) = LEN(LS$) + LA%(1)\n"
         "END SUB\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  Bytes in(data, size);
  const std::string source = program(in);
  // MIREL_VANDAL_SOURCE=1 shows the program made from each input.
  if (std::getenv("MIREL_VANDAL_SOURCE")) std::fputs(source.c_str(), stderr);
  if (PROGRAMIMAGE* image = fuzz::compileText(source)) {
    // The timer seed comes from the same bytes as the program, so one input fixes both. The last
    // argument is true because forged writes may orphan blocks, which must not count as leaks.
    fuzz::loadAndRun(image, fuzz::timerSeedOf(data, size), true);
    destroyProgramImage(image);
  } else {
    // A change to the statement templates or name lists that yields invalid BASIC stops the target
    // here, instead of letting those inputs pass without a run.
    __builtin_trap();  // every generated program compiles
  }
  return 0;
}
