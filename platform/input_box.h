// The modal input dialog: a text above an input field, OK and Cancel;
// shown through the host's console sink.
#pragma once
#include <string_view>

#include "platform/console_sink.h"
#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

class INPUTBOX {
 public:
  // Texts are Windows-1252; the dialog keeps its own copies.
  INPUTBOX(WINDOW* parent, std::string_view caption, std::string_view text,
           IconStyle icon = ICON_NONE);

  // The input field's text before the dialog runs.
  void setInitialText(std::string_view text) { line_.assign(text); }

  // The dialog's text begins with the screen text `id` gathered (null: it
  // does not).
  void setScreenText(ScreenTextId id) { screenText_ = id; }

  // Runs the dialog: true for OK, with the typed line in line(); false for
  // Cancel (also at the end of input, and when no console sink is set),
  // leaving line() as it was.
  bool execute();

  const corekit::CoreString& line() const { return line_; }

 private:
  WINDOW* parent_;
  IconStyle icon_;
  ScreenTextId screenText_ = nullptr;
  corekit::CoreString caption_;
  corekit::CoreString text_;
  corekit::CoreString line_;
};

}  // namespace panekit
#pragma GCC visibility pop
