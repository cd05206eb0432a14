/*
 * Turns one modal input dialog into a single request to the console sink.
 */
#include "platform/input_box.h"

#include <utility>

namespace panekit {

INPUTBOX::INPUTBOX(WINDOW* parent, std::string_view caption, std::string_view text, IconStyle icon)
    : parent_(parent), icon_(icon), caption_(caption), text_(text) {}

bool INPUTBOX::execute() {
  ConsoleSink* sink = consoleSink();
  if (!sink) return false;
  InputRequest request{text_.view(), caption_.view(), line_.view(), icon_, parent_, screenText_};
  // The request still views line_ while the sink runs, so the answer goes into a separate string.
  corekit::CoreString typed;
  if (!sink->readInputLine(request, typed)) return false;
  line_ = std::move(typed);
  return true;
}

}  // namespace panekit
