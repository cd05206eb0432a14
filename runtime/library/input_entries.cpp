#include "runtime/library/input_entries.h"

#include <string>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "runtime/library/entry_arguments.h"
#include "runtime/library/field_scanner.h"
#include "runtime/library/file_entries.h"
#include "runtime/library/input_state.h"
#include "runtime/library/vmiosys.h"
#include "runtime/library/vmprint.h"
#include "runtime/values/number_scan.h"
#include "runtime/vm/vm.h"

extern "C" {
char CINPUT[mirel::library::CHANNEL_LINE_LENGTH + 1];
char* PINPUT = CINPUT;
uint8_t BSCANERR = 0;
}

namespace mirel::library {

namespace {

// The range of a DOUBLE field.
constexpr double LARGEST_DOUBLE = 1.797693134862315e308;
// The text of the last text field.
char g_field[CHANNEL_LINE_LENGTH + 1];
// The line being scanned came from the console's dialog.
bool g_consoleLine = false;
// CINPUT holds the whole line that was read (a file's line may be longer
// than CINPUT or hold a NUL byte, which a field cannot carry).
bool g_wholeLine = true;

VMPRINT* currentPrinter() {
  VM* vm = THISVM;
  if (!vm || !vm->printer) {
    VM::SETERROR(vm ? ERR_OUT_OF_MEMORY : ERR_INTERNAL);
    return nullptr;
  }
  return vm->printer;
}

void startScan() {
  PINPUT = CINPUT;
  BSCANERR = 0;
}

// The console's line into CINPUT through the dialog.
bool readConsoleLine(const char* prompt) {
  CINPUT[0] = 0;
  VMPRINT* printer = currentPrinter();
  if (!printer) return false;
  printer->INPUT(prompt, CINPUT, INPUT_LINE_LENGTH + 1);
  return true;
}

// A line of the channel into CINPUT, at most `length` characters; the
// console's when the channel is it.
void readChannelLine(unsigned char* arguments, int index, int length) {
  CINPUT[0] = 0;
  g_consoleLine = false;
  g_wholeLine = true;
  int16_t channel = 0;
  if (!argumentInt(arguments, index, channel)) return;
  VMIOSYS* files = currentFiles();
  if (!files) return;
  g_consoleLine = files->isConsole(channel);
  files->READ(channel, CINPUT, (g_consoleLine ? INPUT_LINE_LENGTH : length) + 1, &g_wholeLine);
}

// The prompt argument as a zero-terminated text (a copy: the argument's
// text need not end inside its block); null when omitted.
const char* optionalPrompt(unsigned char* arguments, int index) {
  static std::string prompt;
  if (argumentAddress(arguments, index) == corekit::FAR_NULL) return nullptr;
  prompt.assign(argumentText(arguments, index));
  return prompt.c_str();
}

void storeNumberField(unsigned char* result, bool integerOnly, double min, double max) {
  storeResultDouble(result, SCANNUMBER(integerOnly, min, max));
}

// The next text field into g_field.
void scanField() {
  bool rejected = false;
  // A field longer than a string would lose its end.
  if (scanTextField(PINPUT, g_field, rejected) > MAX_STRING_LENGTH) rejected = true;
  if (rejected) BSCANERR = 1;
}

}  // namespace

void INP(unsigned char* arguments, unsigned char*) {
  g_consoleLine = true;
  g_wholeLine = true;
  readConsoleLine(optionalPrompt(arguments, 1));
  startScan();
}

void IN(unsigned char* arguments, unsigned char*) {
  readChannelLine(arguments, 1, CHANNEL_LINE_LENGTH);
  startScan();
}

void INLNP(unsigned char* arguments, unsigned char* result) {
  storeResultText(result, CINPUT);
  if (!readConsoleLine(optionalPrompt(arguments, 0))) return;
  // The screen text was shown with this line: it goes now, as after INPUT.
  if (VMPRINT* printer = currentPrinter()) printer->INPUTEND(true);
}

void INLN(unsigned char* arguments, unsigned char* result) {
  storeResultText(result, CINPUT);
  // The line goes into a string: a longer one keeps its first characters.
  readChannelLine(arguments, 0, MAX_STRING_LENGTH);
  if (g_consoleLine) {
    if (VMPRINT* printer = currentPrinter()) printer->INPUTEND(true);
  }
}

void SCNI(unsigned char*, unsigned char* result) {
  storeNumberField(result, true, INTEGER_LOWEST, INTEGER_HIGHEST);
}

void SCNL(unsigned char*, unsigned char* result) {
  storeNumberField(result, true, LONG_LOWEST, LONG_HIGHEST);
}

void SCND(unsigned char*, unsigned char* result) {
  storeNumberField(result, false, -LARGEST_DOUBLE, LARGEST_DOUBLE);
}

void SCNC(unsigned char*, unsigned char* result) {
  scanField();
  storeResultText(result, g_field);
}

void SCNF(unsigned char*, unsigned char* result) {
  scanField();
  MRSTRING field{0, 0};
  field.COPYNATIVE(g_field, 0);
  storeResultString(result, field);
}

// The console asks again for a line that does not fit; a file's line is
// never skipped that way: the statement fails with ERR_BAD_DATA.
void SCNTST(unsigned char*, unsigned char* result) {
  bool fits = BSCANERR == 0 && *PINPUT == 0;
  BSCANERR = 0;
  if (g_consoleLine) {
    if (VMPRINT* printer = currentPrinter()) printer->INPUTEND(fits);
  } else if (!fits || !g_wholeLine) {
    VM::SETERROR(ERR_BAD_DATA);
    fits = true;
  }
  storeResultDouble(result, fits ? -1.0 : 0.0);
}

void VAL(unsigned char* arguments, unsigned char* result) {
  std::string_view text = argumentText(arguments, 0);
  storeResultDouble(result, values::valueOfText(text.data(), text.size()));
}

}  // namespace mirel::library
