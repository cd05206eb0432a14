/*
 * Connects a program's PRINT and WRITE calls to the printer of the calling machine. A statement is
 * a sequence of calls: one begins it with a format and a channel, each item call hands its value
 * to the printer, and a last call ends it, optionally capturing the text in a buffer. What must
 * survive between these calls is kept by the machine and its printer, not here. Number-to-text
 * conversion runs such a sequence whole within one call and keeps its text in a static buffer.
 */
#include "runtime/library/print_entries.h"

#include <cstring>

#include "common/datatype.h"
#include "platform/beep.h"
#include "runtime/library/entry_arguments.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

using namespace mirel::library;

namespace {

// With the digit before the point, 14 decimals make the 15 significant digits of the free format's
// exponent form.
constexpr short DOUBLE_DECIMALS = 14;
constexpr int16_t FIELD_WIDTH = 14;  // an item followed by a comma
// The longest text and its NUL.
constexpr uint32_t CAPTURE_LIMIT = mirel::MAX_STRING_LENGTH + 1u;

// The calling machine's current printer, or null after raising an error.
VMPRINT* currentPrinter() {
  VM* vm = THISVM;
  if (!vm) {
    VM::SETERROR(ERR_INTERNAL);
    return nullptr;
  }
  // The error is already raised here, so callers just skip their work on null and must not raise
  // another.
  if (!vm->printer) VM::SETERROR(ERR_OUT_OF_MEMORY);
  return vm->printer;
}

// Callers read the argument before coming here. A number that cannot be read therefore leaves no
// width pending for a later item.
VMPRINT* fieldPrinter(bool field) {
  VMPRINT* printer = currentPrinter();
  if (printer && field) printer->pendingWidth = FIELD_WIDTH;
  return printer;
}

void printInt(unsigned char* arguments, bool field) {
  int16_t value = 0;
  if (!argumentInt(arguments, 0, value)) return;
  if (VMPRINT* printer = fieldPrinter(field)) printer->PRINT(value, 0);
}

void printLong(unsigned char* arguments, bool field) {
  int32_t value = 0;
  if (!argumentLong(arguments, 0, value)) return;
  if (VMPRINT* printer = fieldPrinter(field)) printer->PRINT(value, 0);
}

void printDouble(unsigned char* arguments, bool field) {
  double value = 0;
  if (!argumentDouble(arguments, 0, value)) return;
  if (VMPRINT* printer = fieldPrinter(field)) printer->PRINT(value, DOUBLE_DECIMALS);
}

void printText(std::string_view text, bool field) {
  if (VMPRINT* printer = fieldPrinter(field)) printer->PRINT(text);
}

// One double overload serves INTEGER, LONG and DOUBLE items, since a double holds every 16-bit and
// 32-bit integer exactly.
void writeNumber(double value, short decimals) {
  if (VMPRINT* printer = currentPrinter()) printer->WRITE(value, decimals);
}

void writeText(std::string_view text) {
  if (VMPRINT* printer = currentPrinter()) printer->WRITE(text);
}

void endStatement(char* buffer, short size) {
  if (THISVM) VMPRINT::ENDSTATEMENT(*THISVM, buffer, size);
}

}  // namespace

extern "C" {

void VMUSNG(unsigned char* arguments, unsigned char*) {
  std::string_view format = argumentText(arguments, 0);
  int16_t channel = 0;
  argumentInt(arguments, 1, channel);
  if (!THISVM) {
    VM::SETERROR(ERR_INTERNAL);
    return;
  }
  // The returned printer is not needed: the item entries that follow find theirs through the
  // machine.
  VMPRINT::BEGINSTATEMENT(*THISVM, format, channel);
}

void VMPRD(unsigned char* arguments, unsigned char*) { printDouble(arguments, false); }

// Every path past the argument checks ends the statement, even when the buffer is null or
// unusable, so that an error does not leave it open.
void VMBUF(unsigned char* arguments, unsigned char*) {
  corekit::FarPtr address = argumentAddress(arguments, 0);
  int16_t size = 0;
  argumentInt(arguments, 1, size);
  if (address == corekit::FAR_NULL) {
    endStatement(nullptr, 0);
    return;
  }
  // The capture stays inside the buffer's block.
  uint32_t room = corekit::farRemaining(address);
  // Size 0 asks for the full limit and a negative size for nothing; the block's remaining room
  // then caps it. With size 100 and 40 bytes left, wanted becomes 40.
  uint32_t wanted = size == 0 ? CAPTURE_LIMIT : size > 0 ? uint32_t(size) : 0;
  if (wanted > room) wanted = room;
  char discard[1];
  char* buffer = discard;
  // An address without room raises the error, and the text then goes to the one-byte local buffer
  // instead of the caller's memory.
  if (room == 0) {
    VM::SETERROR(ERR_BAD_POINTER);
    wanted = 1;
  } else {
    buffer = reinterpret_cast<char*>(corekit::farResolve(address, wanted));
  }
  // A negative size arrives here as 0 and must not be passed on as such, because a size of 0 with
  // a buffer stands for the full limit.
  if (wanted == 0) return endStatement(discard, 1);
  // The full limit is passed as 0, just as STR does for its own buffer of CAPTURE_LIMIT bytes.
  endStatement(buffer, wanted >= CAPTURE_LIMIT ? 0 : short(wanted));
}

}  // extern "C"

namespace mirel::library {

void PRI(unsigned char* arguments, unsigned char*) { printInt(arguments, false); }
void PRL(unsigned char* arguments, unsigned char*) { printLong(arguments, false); }
void PRC(unsigned char* arguments, unsigned char*) { printText(argumentText(arguments, 0), false); }
void PRF(unsigned char* arguments, unsigned char*) {
  printText(argumentStringText(arguments, 0), false);
}

void PRFI(unsigned char* arguments, unsigned char*) { printInt(arguments, true); }
void PRFL(unsigned char* arguments, unsigned char*) { printLong(arguments, true); }
void PRFD(unsigned char* arguments, unsigned char*) { printDouble(arguments, true); }
void PRFC(unsigned char* arguments, unsigned char*) { printText(argumentText(arguments, 0), true); }
void PRFF(unsigned char* arguments, unsigned char*) {
  printText(argumentStringText(arguments, 0), true);
}

void WRI(unsigned char* arguments, unsigned char*) {
  int16_t value = 0;
  if (argumentInt(arguments, 0, value)) writeNumber(value, 0);
}

void WRL(unsigned char* arguments, unsigned char*) {
  int32_t value = 0;
  if (argumentLong(arguments, 0, value)) writeNumber(value, 0);
}

void WRD(unsigned char* arguments, unsigned char*) {
  double value = 0;
  if (argumentDouble(arguments, 0, value)) writeNumber(value, DOUBLE_DECIMALS);
}

void WRC(unsigned char* arguments, unsigned char*) { writeText(argumentText(arguments, 0)); }
void WRF(unsigned char* arguments, unsigned char*) { writeText(argumentStringText(arguments, 0)); }

void PREND(unsigned char*, unsigned char*) {
  if (VMPRINT* printer = currentPrinter()) printer->FORMATONLY();
  endStatement(nullptr, 0);
}

// The order matters: FORMATONLY comes before the line end is added, so anything it puts out stands
// in front of the line end, and both precede the end of the statement.
void PRLN(unsigned char*, unsigned char*) {
  if (VMPRINT* printer = currentPrinter()) {
    printer->FORMATONLY();
    printer->ADD("\r\n");
  }
  endStatement(nullptr, 0);
}

void TAB(unsigned char* arguments, unsigned char* result) {
  int16_t column = 0;
  // Stored before anything can fail, so the result is the empty text on every path; the move
  // itself happens in the printer.
  storeResultText(result, "");
  if (!argumentInt(arguments, 0, column)) return;
  if (VMPRINT* printer = currentPrinter()) printer->TAB(column);
}

void SPACE(unsigned char* arguments, unsigned char* result) {
  int16_t count = 0;
  if (!argumentInt(arguments, 0, count)) return;
  // A count of 0 or less raises the error and still yields one blank, so the result is a string
  // even then.
  if (count <= 0) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
    count = 1;
  }
  MRSTRING blanks{0, 0};
  blanks.COPY(' ', count);
  // The string is not released here because the caller takes it over.
  storeResultString(result, blanks);
}

// A missing machine or printer is no error here, which is why this does not go through
// currentPrinter.
void BEEP(unsigned char*, unsigned char*) {
  if (VM* vm = THISVM; vm && vm->printer)
    vm->printer->BEEP();
  else
    panekit::beep();
}

void ENDPRINT(unsigned char*, unsigned char*) {
  if (VMPRINT* printer = currentPrinter()) printer->ENDPRINT();
}

void REPLY(unsigned char*, unsigned char* result) {
  VMPRINT* printer = currentPrinter();
  if (!printer) return storeResultDouble(result, 0);
  // The display is flushed before reply is read, and reply is cleared afterwards so that a later
  // call does not report the same button again.
  printer->FLUSHDISPLAY();
  storeResultDouble(result, printer->reply);
  printer->reply = 0;
}

void STR(unsigned char* arguments, unsigned char* result) {
  // The result stays valid until the next call; as long as the longest string.
  static char text[CAPTURE_LIMIT];
  // The buffer is emptied and stored as the result first, so each early return below yields an
  // empty text. The number is written into the same buffer later, which works because the result
  // refers to it.
  text[0] = 0;
  storeResultText(result, text);
  double value = 0;
  if (!argumentDouble(arguments, 0, value)) return;
  std::string_view format = argumentText(arguments, 1);
  VM* vm = THISVM;
  if (!vm) return VM::SETERROR(ERR_INTERNAL);
  VMPRINT* printer = VMPRINT::BEGINSTATEMENT(*vm, format, 0);
  if (!printer) return;
  printer->PRINT(value, DOUBLE_DECIMALS);
  VMPRINT::ENDSTATEMENT(*vm, text, 0);
  if (format.empty()) {
    // Without a format, printing puts a blank after the number.
    size_t n = std::strlen(text);
    // One blank at most is cut, so "-2.5 " becomes "-2.5". With a format, a blank at the end may
    // belong to the format and stays.
    if (n > 0 && text[n - 1] == ' ') text[n - 1] = 0;
  }
}

}  // namespace mirel::library
