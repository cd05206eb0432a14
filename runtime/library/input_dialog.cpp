// The input dialog classes and the printer's side of input: VMPRINT::INPUT
// shows the dialog for a statement, VMPRINT::INPUTEND closes the statement.
#include "runtime/library/input_dialog.h"

#include <cstring>

#include "common/error_codes.h"
#include "platform/application.h"
#include "platform/resource_strings.h"
#include "platform/window.h"
#include "runtime/library/input_state.h"
#include "runtime/library/vmprint.h"
#include "runtime/messages/message_texts.h"
#include "runtime/vm/vm.h"

INPUTDIALOG::INPUTDIALOG(panekit::WINDOW* parent, uint16_t templateId, std::string_view caption,
                         std::string_view text)
    : INPUTDIALOG(parent, templateId, caption, text, panekit::ICON_NONE) {}

INPUTDIALOG::INPUTDIALOG(panekit::WINDOW* parent, uint16_t templateId, std::string_view caption,
                         std::string_view text, panekit::IconStyle icon)
    : templateId_(templateId), box_(parent, caption, text, icon) {}

namespace {

// The icons of the query, warning and error boxes, by boxKind.
constexpr panekit::IconStyle ICON_OF_BOX_KIND[4] = {panekit::ICON_NONE, panekit::ICON_QUERY,
                                                    panekit::ICON_WARNING, panekit::ICON_ERROR};
constexpr int LARGE_DIALOG_LINES = 4;

// Lines of the screen text; each ends with CR or CR LF, and text after the
// last line end counts as one more.
int countLines(std::string_view text) {
  int lines = 0;
  for (char c : text)
    if (c == '\r') ++lines;
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace

uint16_t inputDialogTemplate(std::string_view screenText, bool withIcon) {
  bool large = countLines(screenText) >= LARGE_DIALOG_LINES;
  if (withIcon) return large ? TEMPLATE_INPUT_ICON_LARGE : TEMPLATE_INPUT_ICON_SMALL;
  return large ? TEMPLATE_INPUT_LARGE : TEMPLATE_INPUT_SMALL;
}

void VMPRINT::INPUT(const char* prompt, char* buffer, short size) {
  using namespace mirel::messages;
  std::string_view promptText = prompt ? prompt : "";
  corekit::CoreString text;
  if (retryInput) {
    retryInput = 0;
    text.assign(corekit::loadString(RES_INPUT_REPEAT));
  } else if (!display.empty() || !promptText.empty()) {
    text.assign(display.view());
    text.append(promptText);
  } else {
    text.assign(corekit::loadString(RES_INPUT_PROMPT));
  }
  panekit::WINDOW* parent = vm && vm->application ? vm->application->mainWindow() : nullptr;
  std::string_view caption = title.view();
  if (caption.empty() && parent) caption = parent->caption().view();
  panekit::IconStyle icon = ICON_OF_BOX_KIND[boxKind & 3];
  corekit::CoreString typed;
  auto run = [this, &typed](INPUTDIALOG& dialog) {
    dialog.setScreenText(this);
    if (!dialog.execute()) return false;
    typed = dialog.line();
    return true;
  };
  bool ok;
  if (icon == panekit::ICON_NONE) {
    INPUTDIALOG dialog(parent, inputDialogTemplate(display.view(), false), caption, text.view());
    ok = run(dialog);
  } else {
    INPUTICONDIALOG dialog(parent, inputDialogTemplate(display.view(), true), caption, text.view(),
                           icon);
    ok = run(dialog);
  }
  // The buffer takes at most its size - 1 characters and a NUL.
  int room = size > 0 ? size : mirel::library::INPUT_LINE_LENGTH + 1;
  if (ok) {
    size_t n = typed.length() < size_t(room - 1) ? typed.length() : size_t(room - 1);
    std::memcpy(buffer, typed.chars(), n);
    buffer[n] = 0;
  } else {
    buffer[0] = 0;
    VM::SETERROR(mirel::ERR_STOP);
    INPUTEND(true);
  }
}

void VMPRINT::INPUTEND(bool ok) {
  if (!ok) {
    retryInput = 1;
    return;
  }
  display.clear();
  title.clear();
  boxKind = 0;
  buttonSet = 1;
}
