// Modal message boxes, shown through the host's console sink.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/console_sink.h"
#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

// Window-style bits of a message box. One button set and at most one
// default button; 0x0800 is unused. The output statement's button sets
// 1..5 (styles 0x214, 0x424, 0x504, 0x1044, 0x484) thus are OK, OK/Cancel,
// Yes/No, Yes/No/Cancel and Retry/Cancel, each but the first with the
// negative answer as its default.
enum MessageBoxStyle : uint32_t {
  STYLE_MODAL = 0x0004,  // informational: every box here is modal
  STYLE_ABORT_RETRY_IGNORE = 0x0008,
  STYLE_OK = 0x0010,
  STYLE_OK_CANCEL = 0x0020,
  STYLE_YES_NO_CANCEL = 0x0040,
  STYLE_RETRY_CANCEL = 0x0080,
  STYLE_YES_NO = 0x0100,
  STYLE_DEFAULT_BUTTON1 = 0x0200,
  STYLE_DEFAULT_BUTTON2 = 0x0400,
  STYLE_DEFAULT_BUTTON3 = 0x1000,
};

// The button set a style names: the first of the set bits in the order
// OK, OK/Cancel, Yes/No, Yes/No/Cancel, Retry/Cancel, Abort/Retry/Ignore;
// OK when it names none.
ButtonSet buttonSetOfStyle(uint32_t style);
// The 1-based default button a style names, 1 when it names none or a
// button the set does not have.
int defaultButtonOfStyle(uint32_t style);

class MESSAGEBOX {
 public:
  // Text and caption are Windows-1252; the box keeps its own copies.
  MESSAGEBOX(BoxKind kind, WINDOW* parent, uint32_t style, std::string_view text,
             std::string_view caption);

  // The box's text begins with the screen text `id` gathered (null: it
  // does not), so that a host that showed part of it already shows the rest.
  void setScreenText(ScreenTextId id) { screenText_ = id; }

  // Runs the box: the 1-based number of the button pressed (1 when no
  // console sink is set).
  int execute();

  BoxKind kind() const { return kind_; }
  ButtonSet buttons() const { return buttonSetOfStyle(style_); }

 private:
  BoxKind kind_;
  WINDOW* parent_;
  uint32_t style_;
  ScreenTextId screenText_ = nullptr;
  corekit::CoreString text_;
  corekit::CoreString caption_;
};

}  // namespace panekit
#pragma GCC visibility pop
