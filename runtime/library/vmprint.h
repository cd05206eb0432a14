// VMPRINT: the machine's output formatter. A PRINT, LPRINT or WRITE
// statement opens with BEGINSTATEMENT (@USNG), formats its items into `line`
// and closes with ENDSTATEMENT (@PREND, @PRLN, VMBUF), which delivers the
// line to a caller's buffer, the next message box's title, a channel, or the
// screen text `display`. The screen text is shown as a message box by
// FLUSHDISPLAY (REPLY, the end of the machine). A statement opened while
// another is open (a function called by an item prints) gets a printer of
// its own, chained through `previous`.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/visibility.h"
#include "platform/core_string.h"

class VM;

class MIREL_EXPORT VMPRINT {
 public:
  // The statement's PRINT USING format (a copy: the program's text may be a
  // temporary that goes before the items are printed); empty when none.
  corekit::CoreString format;
  uint32_t formatPos = 0;  // next character of `format`; 0 is the beginning
  int16_t channel = 0;     // 0 the screen, else a file channel or PRINTER_CHANNEL
  // Width of the next item: > 0 blanks after it, < 0 blanks before it; reset after each item.
  int16_t pendingWidth = 0;
  uint8_t titleMode = 0;      // the statement's line becomes the next box's title
  uint8_t retryInput = 0;     // the next input dialog asks again (set by a failed INPUT)
  int16_t boxKind = 0;        // next message box: 0 message, 1 query, 2 warning, 3 error
  int16_t buttonSet = 1;      // next message box's buttons, 0..5
  corekit::CoreString line;   // the line of the current statement
  corekit::CoreString title;  // caption of the next message box
  // Screen text gathered since the last message box, less what a host
  // that streams it has shown for good.
  corekit::CoreString display;
  VM* vm;
  VMPRINT* previous = nullptr;  // the printer of the enclosing statement
  int16_t reply = 0;            // last message box: -1, 1, 2, 3 for buttons 1..4, else 0

  explicit VMPRINT(VM* owner);
  // Delivers an unfinished line, then shows the screen text still gathered.
  ~VMPRINT();
  VMPRINT(const VMPRINT&) = delete;
  VMPRINT& operator=(const VMPRINT&) = delete;

  // Appends text to `line`, applying and clearing `pendingWidth`.
  void ADD(std::string_view text);
  // Delivers `line` and resets the statement's state. With a buffer the line
  // is copied into it, at most size - 1 bytes and a NUL (size 0: 32767).
  void FLUSH(char* buffer, short size);
  // A number (decimals 0 for INTEGER and LONG, 14 for DOUBLE) or a text,
  // through the format when the statement has one.
  void PRINT(double value, short decimals);
  void PRINT(std::string_view text);
  // The end of a statement whose format no item has used (PRINT USING
  // "text" alone): the format's literal text and box options still apply.
  void FORMATONLY();
  // TAB: blanks until the next character of `line` is in column (from 1);
  // nothing for a column of 256 or more.
  void TAB(short column);
  // WRITE items: each begins with a comma; texts are quoted; no format.
  void WRITE(double value, short decimals);
  void WRITE(std::string_view text);
  // Appends to the screen text.
  void DISPLAY(std::string_view text);
  // Shows the screen text as a message box (when there is any) and stores
  // the button in `reply`; then resets the title, kind and button set.
  void FLUSHDISPLAY();
  void BEEP();
  // End of a printer job: nothing to do.
  void ENDPRINT();
  // The input dialog (input_dialog.cpp): shows the screen text and the
  // prompt (the retry message after a failed INPUT, "Bitte Daten eingeben:"
  // when both are empty) and stores the typed line in buffer, at most
  // size - 1 bytes and a NUL (size 0: the input line's length). Cancel
  // raises the stop code 9999.
  void INPUT(const char* prompt, char* buffer, short size);
  // The end of an INPUT statement: ok clears the screen text and the title
  // and resets the box kind and buttons; not ok makes the next dialog ask again.
  void INPUTEND(bool ok);

  // The statement protocol on a machine's current printer. BEGINSTATEMENT
  // returns the statement's printer, or null after raising ERR_OUT_OF_MEMORY.
  static VMPRINT* BEGINSTATEMENT(VM& vm, std::string_view format, short channel);
  static void ENDSTATEMENT(VM& vm, char* buffer, short size);
  // Ends every open statement, innermost first, its gathered text as a line
  // of its own: the machine calls it when an error abandons the statement
  // that was printing.
  static void ENDOPENSTATEMENTS(VM& vm);
  // A new printer for vm, or null when memory runs out.
  static VMPRINT* CREATE(VM* vm);
  // Destroys every printer of vm (showing what they gathered) and ends the
  // printer job; the machine's destructor calls it. Safe to call twice.
  static void RELEASEALL(VM& vm);

 private:
  // Copies the format's literal text up to the next field; fieldType 0:
  // true when characters are left, 1: a numeric field follows, 2: a string field.
  bool FILL(short fieldType);
  void printNumberField(double value);
  void printStringField(std::string_view text);
  // After an item: the format's literal text, and back to its start when used up.
  void finishFormattedItem();
  void append(std::string_view text);
  void append(char c, uint32_t count);
  void writeSeparator();
};

namespace mirel::library {

// The channel number of LPRINT's printer.
constexpr short PRINTER_CHANNEL = 256;

// Receives the line of a statement that names a channel. Returns 0, or the
// error code to raise.
using LineOutput = short (*)(VM& vm, short channel, std::string_view line);
// Every channel but the printer goes to the machine's file channels
// (VMIOSYS::WRITE) unless another output is set (null restores it); the
// printer's output is the host's. The printer without one reports ERR_BAD_CHANNEL.
void setFileChannelOutput(LineOutput output);
MIREL_EXPORT void setPrinterOutput(LineOutput output);

}  // namespace mirel::library
