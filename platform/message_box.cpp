/*
 * Decodes the style bits into a button set and a default button, then passes them with the texts
 * to the console sink and returns its answer unchanged.
 */
#include "platform/message_box.h"

namespace panekit {

ButtonSet buttonSetOfStyle(uint32_t style) {
  if (style & STYLE_OK) return BUTTONS_OK;
  if (style & STYLE_OK_CANCEL) return BUTTONS_OK_CANCEL;
  if (style & STYLE_YES_NO) return BUTTONS_YES_NO;
  if (style & STYLE_YES_NO_CANCEL) return BUTTONS_YES_NO_CANCEL;
  if (style & STYLE_RETRY_CANCEL) return BUTTONS_RETRY_CANCEL;
  if (style & STYLE_ABORT_RETRY_IGNORE) return BUTTONS_ABORT_RETRY_IGNORE;
  return BUTTONS_OK;
}

int defaultButtonOfStyle(uint32_t style) {
  int button = 1;
  if (style & STYLE_DEFAULT_BUTTON2) button = 2;
  // Tested last, so button 3 wins when both default bits are set.
  if (style & STYLE_DEFAULT_BUTTON3) button = 3;
  // Style 0x1020 asks for button 3 of OK/Cancel, which has two, so the result is 1.
  return button <= buttonCount(buttonSetOfStyle(style)) ? button : 1;
}

MESSAGEBOX::MESSAGEBOX(BoxKind kind, WINDOW* parent, uint32_t style, std::string_view text,
                       std::string_view caption)
    : kind_(kind), parent_(parent), style_(style), text_(text), caption_(caption) {}

int MESSAGEBOX::execute() {
  ConsoleSink* sink = consoleSink();
  // The first button, whatever default the style names: 0x424 also gives 1 here.
  if (!sink) return 1;
  MessageBoxRequest request{kind_,        buttonSetOfStyle(style_), defaultButtonOfStyle(style_),
                            text_.view(), caption_.view(),          parent_,
                            screenText_};
  return sink->showMessageBox(request);
}

}  // namespace panekit
