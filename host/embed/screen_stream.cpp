#include "host/embed/screen_stream.h"

#include "platform/charset.h"

namespace mirel::host {

std::string_view ScreenStream::grown(panekit::ScreenTextId id, std::string_view text, bool partial,
                                     size_t* forget) {
  if (forget) *forget = 0;
  if (!id || text.empty()) return {};
  auto it = gatherings_.rbegin();
  while (it != gatherings_.rend() && it->id != id) ++it;
  if (it == gatherings_.rend()) {
    gatherings_.push_back({id, {}, 0});
    it = gatherings_.rbegin();
  }
  Gathering& g = *it;
  if (text.size() < g.shown.size()) g.shown.clear();  // gathered anew since
  if (g.scanned < g.shown.size() || g.scanned > text.size()) g.scanned = g.shown.size();
  // Only what was not looked at yet is searched for a line end, so a long
  // line printed piece by piece costs no more than its length. A CR at the
  // very end waits: an LF may still follow it.
  size_t limit = text.size();
  if (limit > 0 && text[limit - 1] == '\r') --limit;
  size_t end;
  if (partial) {
    g.scanned = limit;
    if (limit <= g.shown.size()) return {};
    end = limit;
  } else {
    if (limit <= g.scanned) return {};
    size_t last = text.substr(g.scanned, limit - g.scanned).find_last_of("\r\n");
    size_t from = g.scanned;
    g.scanned = limit;
    if (last != std::string_view::npos)
      end = from + last + 1;
    else if (forget && limit - g.shown.size() > LONGEST_HELD_LINE)
      end = limit;  // an endless line goes out in pieces
    else
      return {};
  }
  std::string_view lines = text.substr(g.shown.size(), end - g.shown.size());
  g.shown.append(lines);
  if (forget && g.shown.size() > SHOWN_KEPT) {
    size_t drop = g.shown.size() - 1;
    g.shown.erase(0, drop);
    g.scanned -= drop;
    *forget = drop;
  }
  return lines;
}

std::string_view ScreenStream::rest(panekit::ScreenTextId id, std::string_view text) {
  if (!id) return text;
  for (auto it = gatherings_.begin(); it != gatherings_.end(); ++it) {
    if (it->id != id) continue;
    const std::string& shown = it->shown;
    std::string_view rest = text;
    if (text.size() >= shown.size() && text.compare(0, shown.size(), shown) == 0)
      rest = text.substr(shown.size());
    gatherings_.erase(it);
    return rest;
  }
  return text;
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
