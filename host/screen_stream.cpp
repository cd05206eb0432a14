#include "host/screen_stream.h"

#include "platform/charset.h"

namespace mirel::host {

namespace {

// Where the completed lines of `text` end: after its last line end, except
// a CR at the very end (an LF may still follow it).
size_t completedLength(std::string_view text) {
  size_t limit = text.size();
  if (limit > 0 && text[limit - 1] == '\r') --limit;
  size_t last = text.substr(0, limit).find_last_of("\r\n");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string_view ScreenStream::grown(std::string_view text) {
  if (text.size() < shown_.size()) shown_.clear();  // gathered anew since
  size_t end = completedLength(text);
  std::string_view lines;
  if (end > shown_.size()) {
    lines = text.substr(shown_.size(), end - shown_.size());
    shown_.append(lines);
  }
  gathered_.assign(text.substr(shown_.size()));
  return lines;
}

std::string_view ScreenStream::rest(std::string_view text) {
  std::string_view rest = text;
  if (text.size() >= shown_.size() && text.compare(0, shown_.size(), shown_) == 0)
    rest = text.substr(shown_.size());
  shown_.clear();
  gathered_.clear();
  return rest;
}

std::string ScreenStream::takeGathered() {
  std::string gathered = std::move(gathered_);
  gathered_.clear();
  shown_.clear();
  return gathered;
}

std::string consoleLines(std::string_view text) {
  corekit::CoreString converted;
  std::string_view s = text;
  if (corekit::systemTextToConsole(text, converted)) s = converted.view();
  std::string lines;
  lines.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      lines += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      lines += s[i];
    }
  }
  return lines;
}

}  // namespace mirel::host
