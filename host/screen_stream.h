// Screen text as it happens: the platform reports the gathered screen text
// each time it grows; the lines the program has completed are shown at
// once, and a message box or input dialog, whose text begins with what was
// gathered, shows only the rest. The bytes shown add up to the box's text.
#pragma once
#include <string>
#include <string_view>

namespace mirel::host {

class ScreenStream {
 public:
  // The completed lines of `text` (the whole gathered screen text) that are
  // new since the last call: show them now.
  std::string_view grown(std::string_view text);
  // The part of a box's or dialog's text not shown yet (all of it when the
  // text does not begin with what was shown); the stream starts afresh. The
  // same gives the gathered text not shown yet, on an interrupt.
  std::string_view rest(std::string_view text);

 private:
  std::string shown_;   // screen text shown so far
  size_t scanned_ = 0;  // the text before this has no line end after shown_
};

// Engine text for the console: the console's character set, CR LF and
// lone CR as LF.
std::string consoleLines(std::string_view text);

// True when the text ends with CR or LF (a box then adds no line end).
inline bool endsWithLineEnd(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace mirel::host
