// The console behind message boxes and input dialogs. A terminal host has
// no windows: it sets a sink that shows a box or asks for a line in its own
// way (a terminal prompt, plain standard output, scripted answers). Texts
// handed to the sink are Windows-1252 engine text; the sink converts them
// for its console (corekit::systemTextToConsole) and converts typed lines
// back (corekit::consoleTextToSystem).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

class WINDOW;

// Identifies one gathering of screen text: each printer gathers its own (a
// statement that prints while another is open has a printer of its own).
// Null stands for a text that is not screen text.
using ScreenTextId = const void*;

// Kinds of message boxes; the numbers are those of the output statement.
enum BoxKind : uint8_t {
  BOX_MESSAGE = 0,
  BOX_QUERY = 1,
  BOX_WARNING = 2,
  BOX_ERROR = 3,
};

// Icons of the input dialog with an icon.
enum IconStyle : uint8_t {
  ICON_NONE = 0,
  ICON_INFORMATION = 1,
  ICON_WARNING = 2,
  ICON_ERROR = 3,
  ICON_QUERY = 4,
};

// Button sets of a message box, and how many buttons each has.
enum ButtonSet : uint8_t {
  BUTTONS_OK = 1,                  // OK
  BUTTONS_OK_CANCEL = 2,           // OK, Abbruch
  BUTTONS_YES_NO = 3,              // Ja, Nein
  BUTTONS_YES_NO_CANCEL = 4,       // Ja, Nein, Abbruch
  BUTTONS_RETRY_CANCEL = 5,        // Wiederholen, Abbruch
  BUTTONS_ABORT_RETRY_IGNORE = 6,  // Abbrechen, Wiederholen, Ignorieren
};
int buttonCount(ButtonSet buttons);
// The label of the 1-based button, null outside the set.
const char* buttonLabel(ButtonSet buttons, int button);

struct MessageBoxRequest {
  BoxKind kind;
  ButtonSet buttons;
  int defaultButton;  // 1-based
  std::string_view text;
  std::string_view caption;
  WINDOW* parent;  // may be null
  // The screen text the box's text begins with; null when it shows other text.
  ScreenTextId screenText = nullptr;
};

struct InputRequest {
  std::string_view text;  // shown above the input field
  std::string_view caption;
  std::string_view initial;  // the field's text at first
  IconStyle icon;
  WINDOW* parent;  // may be null
  // The screen text `text` begins with; null when it shows other text.
  ScreenTextId screenText = nullptr;
};

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Shows the box and returns the 1-based number of the button pressed;
  // the box returns it unchanged.
  virtual int showMessageBox(const MessageBoxRequest& request) = 0;
  // Asks for one line. True with the line when it was given; false for
  // Cancel, also when the input has ended.
  virtual bool readInputLine(const InputRequest& request, corekit::CoreString& line) = 0;
  // The screen text `id` gathered since its last box, each time it has
  // grown. The box or dialog naming `id` shows this text later as (the
  // beginning of) its own; a host that shows lines as they come writes the
  // completed lines now and only the rest at that box. Other gatherings
  // (and their boxes) may come in between.
  //
  // Returns how many bytes at the beginning of `text` the host has shown
  // for good: the gathering forgets them, so that later calls for `id` and
  // its box hand only what follows (endless output then needs no memory).
  // 0, the default, keeps all of it for the box.
  virtual size_t screenTextGrown(ScreenTextId id, std::string_view text) {
    (void)id;
    (void)text;
    return 0;
  }
};

// Tells the sink (if any) that the screen text `id` has grown to `text`;
// returns the sink's count of bytes the gathering may forget (0 without one).
size_t screenTextGrown(ScreenTextId id, std::string_view text);

// The host's sink; null (the start) means none: a message box then answers
// button 1 and an input dialog Cancel. Not owned.
void setConsoleSink(ConsoleSink* sink);
ConsoleSink* consoleSink();

}  // namespace panekit
#pragma GCC visibility pop
