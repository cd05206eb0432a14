// SEARCH (text, backward, match case, whole words, regular expression,
// in selection) selects the next match and returns 1, or 0 when there is
// none. REPLACE (text, replacement, the same five options, all) replaces
// the next match (a selected match first), or with `all` every match in
// the document or the selection, and returns how many it replaced.
#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/document/search.h"
#include "host/document/text.h"

namespace mirel::document::cmd {

namespace {

SearchOptions optionsFrom(const CommandCall& call, size_t first) {
  SearchOptions o;
  o.backward = call.number(first) != 0;
  o.matchCase = call.number(first + 1) != 0;
  o.wholeWords = call.number(first + 2) != 0;
  o.regex = call.number(first + 3) != 0;
  o.inSelection = call.number(first + 4) != 0;
  return o;
}

int runSearch(CommandCall& call, const std::string& text, const SearchOptions& options) {
  Pattern pattern;
  if (int error = pattern.compile(text, options)) return error;
  Document& doc = call.doc;
  Range within = options.inSelection ? doc.selection() : Range{doc.start(), doc.end()};
  Position from = options.inSelection
                      ? (options.backward ? within.end : within.start)
                      : (options.backward ? doc.selection().start : doc.selection().end);
  Match m;
  if (!pattern.find(doc, from, within, m)) {
    call.result.number = 0;
    return 0;
  }
  doc.anchor = m.range.start;
  doc.cursor = m.range.end;
  call.result.number = 1;
  return 0;
}

}  // namespace

int search(CommandCall& call) {
  if (!call.has(0)) return 0;  // the dialog
  SearchOptions options = optionsFrom(call, 1);
  call.host.lastSearchText = call.text(0);
  call.host.lastSearchOptions = options;
  call.host.hasLastSearch = true;
  return runSearch(call, call.text(0), options);
}

int repeatSearch(CommandCall& call) {
  if (!call.host.hasLastSearch) return 0;
  SearchOptions options = call.host.lastSearchOptions;
  options.inSelection = false;  // the match it selected is not the range to search
  return runSearch(call, call.host.lastSearchText, options);
}

int replace(CommandCall& call) {
  SearchOptions options = optionsFrom(call, 2);
  bool all = call.number(7) != 0;
  Pattern pattern;
  if (int error = pattern.compile(call.text(0), options)) return error;
  std::u32string replacement = fromUtf8(call.text(1));
  Document& doc = call.doc;
  Range within = options.inSelection ? doc.selection() : Range{doc.start(), doc.end()};
  std::vector<Match> matches;
  if (all) {
    matches = pattern.matchesIn(doc, within);
  } else {
    Match m;
    Range selected = doc.selection();
    std::vector<Match> here = pattern.matchesIn(doc, selected);
    if (!here.empty() && here[0].range.start == selected.start && here[0].range.end == selected.end)
      matches.push_back(here[0]);
    else if (pattern.find(doc, options.backward ? selected.start : selected.start, within, m))
      matches.push_back(m);
  }
  // From the last, so the earlier matches' positions stay valid.
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    std::u32string text = pattern.expand(doc, *it, replacement);
    uint16_t attrs = doc.paragraphs[it->range.start.paragraph].charAttrs(it->range.start.offset);
    eraseRange(doc, it->range);
    Position end = insertText(doc, it->range.start, text, attrs);
    if (it == matches.rbegin() && !all) doc.anchor = it->range.start, doc.cursor = end;
  }
  if (all && !matches.empty()) doc.anchor = doc.cursor = doc.clamp(doc.cursor);
  call.result.number = int32_t(matches.size());
  return 0;
}

}  // namespace mirel::document::cmd
