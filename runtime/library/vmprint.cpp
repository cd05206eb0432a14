// The printer object: statement protocol, free-format items, delivery of
// lines and the message box. The PRINT USING format language is in
// print_using.cpp.
#include "runtime/library/vmprint.h"

#include <cmath>
#include <cstring>
#include <new>

#include "common/datatype.h"
#include "platform/application.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "runtime/library/number_format.h"
#include "runtime/library/vmiosys.h"
#include "runtime/vm/vm.h"

using corekit::CoreString;
using namespace mirel::library;

namespace mirel::library {

namespace {

constexpr uint32_t LONGEST_CAPTURE = MAX_STRING_LENGTH;

// Window styles of the button sets 0..5 (without the modal bit).
constexpr uint32_t BUTTON_SET_STYLES[6] = {0x210, 0x210, 0x420, 0x500, 0x1040, 0x480};

short noChannel(VM&, short, std::string_view) { return ERR_BAD_CHANNEL; }

LineOutput g_fileOutput = writeChannelLine;
LineOutput g_printerOutput = noChannel;

}  // namespace

void setFileChannelOutput(LineOutput output) { g_fileOutput = output ? output : writeChannelLine; }
void setPrinterOutput(LineOutput output) { g_printerOutput = output ? output : noChannel; }

}  // namespace mirel::library

VMPRINT::VMPRINT(VM* owner) : vm(owner) {}

VMPRINT::~VMPRINT() {
  FLUSH(nullptr, 0);
  FLUSHDISPLAY();
}

VMPRINT* VMPRINT::CREATE(VM* owner) { return new (std::nothrow) VMPRINT(owner); }

void VMPRINT::append(std::string_view text) {
  if (!line.append(text)) VM::SETERROR(ERR_OUT_OF_MEMORY);
}

void VMPRINT::append(char c, uint32_t count) {
  if (count == 0) return;
  if (!line.reserve(line.length() + count)) {
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return;
  }
  while (count--) line.append(c);
}

void VMPRINT::ADD(std::string_view text) {
  int width = pendingWidth;
  pendingWidth = 0;
  uint32_t n = uint32_t(text.size());
  if (width < 0 && n < uint32_t(-width)) append(' ', uint32_t(-width) - n);
  append(text);
  if (width > 0 && n < uint32_t(width)) append(' ', uint32_t(width) - n);
}

void VMPRINT::FLUSH(char* buffer, short size) {
  if (buffer) {
    // An empty line is captured as an empty text, so the buffer never shows
    // an earlier statement's output.
    uint32_t room = size == 0 ? LONGEST_CAPTURE + 1 : size > 0 ? uint32_t(size) : 0;
    if (room > 0) {
      uint32_t n = line.length() < room - 1 ? line.length() : room - 1;
      std::memcpy(buffer, line.chars(), n);
      buffer[n] = 0;
    }
  } else if (!line.empty()) {
    if (titleMode) {
      // The title is one line: the statement's line end is not part of it.
      std::string_view text = line.view();
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
      if (!title.assign(text)) VM::SETERROR(ERR_OUT_OF_MEMORY);
    } else if (channel != 0) {
      LineOutput output = channel == PRINTER_CHANNEL ? g_printerOutput : g_fileOutput;
      short error = vm ? output(*vm, channel, line.view()) : short(ERR_BAD_CHANNEL);
      if (error != 0) VM::SETERROR(error);
    } else {
      DISPLAY(line.view());
    }
  }
  channel = 0;
  line.truncate(0);
  format.truncate(0);
  formatPos = 0;
  titleMode = 0;
  pendingWidth = 0;
}

void VMPRINT::PRINT(double value, short decimals) {
  if (format.empty()) {
    if (!std::isfinite(value)) {
      VM::SETERROR(ERR_OVERFLOW);
    } else {
      char text[NUMBER_TEXT_SIZE + 1];
      size_t n = 0;
      if (value >= 0) text[n++] = ' ';
      n += formatFreeNumber(value, decimals, text + n);
      ADD(std::string_view(text, n));
      append(' ', 1);
    }
  } else if (!FILL(1)) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
  } else {
    printNumberField(value);
    finishFormattedItem();
  }
  pendingWidth = 0;
}

void VMPRINT::PRINT(std::string_view text) {
  if (format.empty()) {
    ADD(text);
  } else if (!FILL(2)) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
  } else {
    printStringField(text);
    finishFormattedItem();
  }
  pendingWidth = 0;
}

void VMPRINT::TAB(short column) {
  if (column >= 256 || column <= 1) return;
  uint32_t before = uint32_t(column - 1);
  if (line.length() < before) append(' ', before - line.length());
}

void VMPRINT::WRITE(double value, short decimals) {
  if (!std::isfinite(value)) {
    VM::SETERROR(ERR_OVERFLOW);
    return;
  }
  char text[NUMBER_TEXT_SIZE];
  size_t n = formatFreeNumber(value, decimals, text);
  writeSeparator();
  ADD(std::string_view(text, n));
}

// Items of a WRITE line are separated by commas; the first one has none, so
// that INPUT reads back exactly the fields that were written.
void VMPRINT::writeSeparator() {
  if (line.length() != 0) append(",");
}

// A double quote inside the text is written twice, as INPUT reads it.
void VMPRINT::WRITE(std::string_view text) {
  writeSeparator();
  append("\"");
  for (size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    append(text.substr(0, quote + 1));
    append("\"");
    text.remove_prefix(quote + 1);
  }
  append(text);
  append("\"");
  pendingWidth = 0;
}

void VMPRINT::DISPLAY(std::string_view text) {
  if (!display.append(text)) {
    // No memory for more screen text: show what was gathered, then go on.
    FLUSHDISPLAY();
    if (!display.append(text)) {
      VM::SETERROR(ERR_OUT_OF_MEMORY);
      return;
    }
  }
  // What the host has shown for good is not kept: endless screen output
  // keeps only what its box still has to show.
  display.removePrefix(uint32_t(panekit::screenTextGrown(this, display.view())));
}

void VMPRINT::FLUSHDISPLAY() {
  if (!display.empty()) {
    uint32_t style =
        BUTTON_SET_STYLES[buttonSet >= 0 && buttonSet <= 5 ? buttonSet : 1] | panekit::STYLE_MODAL;
    panekit::WINDOW* parent = vm && vm->application ? vm->application->mainWindow() : nullptr;
    int button;
    {
      panekit::MESSAGEBOX box(panekit::BoxKind(boxKind & 3), parent, style, display.view(),
                              title.view());
      box.setScreenText(this);
      button = box.execute();
    }
    reply = int16_t(button == 1 ? -1 : button >= 2 && button <= 4 ? button - 1 : 0);
    display.clear();
  }
  title.clear();
  boxKind = 0;
  buttonSet = 1;
}

void VMPRINT::BEEP() { panekit::beep(); }

void VMPRINT::ENDPRINT() {}

VMPRINT* VMPRINT::BEGINSTATEMENT(VM& vm, std::string_view formatText, short channelNumber) {
  VMPRINT* printer = vm.printer;
  if (!printer) {
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (vm.printDepth + 1 > 0) {
    // A statement is open: an item's function prints. It gets its own printer.
    VMPRINT* nested = CREATE(&vm);
    if (!nested) {
      VM::SETERROR(ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    nested->previous = printer;
    vm.printer = printer = nested;
  }
  ++vm.printDepth;
  if (!printer->format.assign(formatText)) VM::SETERROR(ERR_OUT_OF_MEMORY);
  printer->formatPos = 0;
  printer->channel = channelNumber;
  return printer;
}

void VMPRINT::ENDSTATEMENT(VM& vm, char* buffer, short size) {
  VMPRINT* printer = vm.printer;
  if (!printer) return;
  printer->FLUSH(buffer, size);
  if (vm.printDepth > 0 && printer->previous) {
    vm.printer = printer->previous;
    delete printer;
  }
  // An end without a beginning (a hand-made program) leaves the depth alone.
  if (vm.printDepth >= 0) --vm.printDepth;
}

void VMPRINT::ENDOPENSTATEMENTS(VM& vm) {
  // What a statement gathered is delivered as a line of its own.
  while (vm.printDepth >= 0 && vm.printer) {
    vm.printer->pendingWidth = 0;
    if (!vm.printer->line.empty()) vm.printer->ADD("\r\n");
    ENDSTATEMENT(vm, nullptr, 0);
  }
  vm.printDepth = -1;
}

void VMPRINT::RELEASEALL(VM& vm) {
  while (VMPRINT* printer = vm.printer) {
    vm.printer = printer->previous;
    if (!vm.printer) printer->ENDPRINT();
    delete printer;
  }
  vm.printDepth = -1;
}
