#include "host/screen_stream.h"

#include "platform/charset.h"

namespace mirel::host {

std::string_view ScreenStream::grown(std::string_view text) {
  if (text.size() < shown_.size()) shown_.clear();  // gathered anew since
  if (scanned_ < shown_.size() || scanned_ > text.size()) scanned_ = shown_.size();
  // Only what was not looked at yet is searched for a line end, so a long
  // line printed piece by piece costs no more than its length. A CR at the
  // very end waits: an LF may still follow it.
  size_t limit = text.size();
  if (limit > 0 && text[limit - 1] == '\r') --limit;
  if (limit <= scanned_) return {};
  size_t last = text.substr(scanned_, limit - scanned_).find_last_of("\r\n");
  size_t from = scanned_;
  scanned_ = limit;
  if (last == std::string_view::npos) return {};
  size_t end = from + last + 1;
  std::string_view lines = text.substr(shown_.size(), end - shown_.size());
  shown_.append(lines);
  return lines;
}

std::string_view ScreenStream::rest(std::string_view text) {
  std::string_view rest = text;
  if (text.size() >= shown_.size() && text.compare(0, shown_.size(), shown_) == 0)
    rest = text.substr(shown_.size());
  shown_.clear();
  scanned_ = 0;
  return rest;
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
