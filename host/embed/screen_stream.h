// Screen text as it happens: the platform reports a gathering of screen
// text each time it grows; the lines the program has completed are shown at
// once, and the message box or input dialog whose text begins with that
// gathering shows only the rest. Each printer gathers its own text (a
// statement printing inside another's items has a printer and a box of its
// own), so the stream follows each gathering apart: the bytes shown for one
// add up to its box's text, and what other boxes show in between changes
// nothing of it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_sink.h"

namespace mirel::host {

// Shown bytes a gathering keeps at most before they are forgotten.
constexpr size_t SHOWN_KEPT = 4096;
// Bytes of an unfinished line held back at most (with `forget`).
constexpr size_t LONGEST_HELD_LINE = 65536;

class ScreenStream {
 public:
  // The completed lines of `text` (all the screen text `id` has gathered)
  // that are new since the last call for `id`: show them now. With
  // `partial` also the line begun after them (but a CR at the very end,
  // which may be the start of CR LF).
  //
  // With `forget` the caller streams endless output in bounded memory: the
  // gathering drops the first *forget bytes of its text (the answer for
  // ConsoleSink::screenTextGrown), all shown already, and later calls hand
  // the text without them. The last byte shown is kept, so the box's text
  // still tells whether it ends a line. A line that grows past
  // LONGEST_HELD_LINE without ending is then shown in pieces: the bytes
  // are the same, only earlier.
  std::string_view grown(panekit::ScreenTextId id, std::string_view text, bool partial = false,
                         size_t* forget = nullptr);
  // The part of a box's or dialog's text not shown yet: all of it when `id`
  // is null or the text does not begin with what was shown of `id`. The
  // gathering `id` starts afresh. The same gives the text `id` gathered
  // that was not shown yet, on an interrupt.
  std::string_view rest(panekit::ScreenTextId id, std::string_view text);

 private:
  struct Gathering {
    panekit::ScreenTextId id;
    std::string shown;   // screen text shown so far
    size_t scanned = 0;  // the text before this has no line end after `shown`
  };
  // Few gatherings are open at once (one per nested statement), the newest last.
  std::vector<Gathering> gatherings_;
};

// Engine text for the console: the console's character set, CR LF and
// lone CR as LF.
std::string consoleLines(std::string_view text);

// True when the text ends with CR or LF (a box then adds no line end).
inline bool endsWithLineEnd(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace mirel::host
