/*
 * Compiles a search text into a PCRE2 pattern, runs it over one paragraph at a time and builds the
 * replacement for a match. A successful compile has to come first, since matching without one
 * finds nothing. Both the range search and find work by filtering the full match list of a
 * paragraph, so the stepping and whole-word rules live in one place. The match data block is
 * shared by successive matches, so offsets are copied out of it before the next one runs.
 */
#include "host/document/search.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include "common/error_codes.h"
#include "host/document/text.h"

namespace mirel::document {

struct Pattern::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  // Either pointer can still be null here, because compile fills code before data and may return
  // between the two.
  ~Compiled() {
    if (data) pcre2_match_data_free(data);
    if (code) pcre2_code_free(code);
  }
};

// Defined here because the unique_ptr member needs Compiled to be a complete type when it destroys
// one.
Pattern::Pattern() = default;
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

int Pattern::compile(const std::string& utf8Pattern, const SearchOptions& options) {
  // Dropped first, so a failed compile leaves no pattern rather than the previous one.
  compiled_.reset();
  options_ = options;
  std::u32string pattern = fromUtf8(utf8Pattern);
  if (pattern.empty()) return ERR_ILLEGAL_CALL;
  // A literal pattern takes no UCP; case folding of literals is Unicode
  // anyway under UTF.
  uint32_t flags = PCRE2_UTF | (options.regex ? PCRE2_UCP : PCRE2_LITERAL);
  if (!options.matchCase) flags |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE at = 0;
  auto c = std::make_unique<Compiled>();
  c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                          &error, &at, nullptr);
  if (!c->code) return error == PCRE2_ERROR_NOMEMORY ? ERR_OUT_OF_MEMORY : ERR_ILLEGAL_CALL;
  c->data = pcre2_match_data_create_from_pattern(c->code, nullptr);
  if (!c->data) return ERR_OUT_OF_MEMORY;
  compiled_ = std::move(c);
  return 0;
}

std::vector<Match> Pattern::matchesIn(const Document& doc, int32_t paragraph) const {
  std::vector<Match> out;
  if (!compiled_) return out;
  const Paragraph& para = doc.paragraphs[paragraph];
  std::u32string text = para.codes();
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  size_t start = 0;
  while (start <= text.size()) {
    int rc = pcre2_match(compiled_->code, subject, text.size(), start, 0, compiled_->data, nullptr);
    if (rc < 0) break;
    PCRE2_SIZE* v = pcre2_get_ovector_pointer(compiled_->data);
    size_t a = v[0], b = v[1];
    // Stepping one past the start keeps the loop moving: "a*" on "ba" is empty at 0, matches [1,
    // 2), is empty at 2, and start 3 ends it.
    if (b <= a) {  // an empty match finds nothing
      start = a + 1;
      continue;
    }
    bool whole = !options_.wholeWords || ((a == 0 || !isWordChar(text[a - 1])) &&
                                          (b == text.size() || !isWordChar(text[b])));
    if (whole) {
      Match m{{{paragraph, int32_t(a)}, {paragraph, int32_t(b)}}, {}};
      // rc is one more than the highest group that matched, so later unset groups are missing from
      // the list; expand checks its size for that.
      for (int g = 0; g < rc; ++g)
        m.groups.push_back(v[2 * g] == PCRE2_UNSET ? std::pair<int32_t, int32_t>{-1, -1}
                                                   : std::pair<int32_t, int32_t>{
                                                         int32_t(v[2 * g]), int32_t(v[2 * g + 1])});
      out.push_back(std::move(m));
      start = b;
    } else {
      // A rejected match is retried from its second character: whole-word "cat" in "concat cat"
      // fails at 3, then matches at 7.
      start = a + 1;
    }
  }
  return out;
}

std::vector<Match> Pattern::matchesIn(const Document& doc, Range range) const {
  std::vector<Match> out;
  for (int32_t p = range.start.paragraph; p <= range.end.paragraph; ++p)
    for (Match& m : matchesIn(doc, p))
      if (m.range.start >= range.start && m.range.end <= range.end) out.push_back(std::move(m));
  return out;
}

bool Pattern::find(const Document& doc, Position from, Range within, Match& out) const {
  if (!options_.backward) {
    for (int32_t p = from.paragraph; p <= within.end.paragraph; ++p)
      for (Match& m : matchesIn(doc, p))
        if (m.range.start >= from && m.range.start >= within.start && m.range.end <= within.end) {
          out = std::move(m);
          return true;
        }
    return false;
  }
  for (int32_t p = from.paragraph; p >= within.start.paragraph; --p) {
    std::vector<Match> all = matchesIn(doc, p);
    // Matching only runs forwards, so the paragraph's list is walked from its end to get the last
    // match that fits.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->range.end <= from && it->range.start >= within.start && it->range.end <= within.end) {
        out = std::move(*it);
        return true;
      }
  }
  return false;
}

// Group text is read from the document by offset, so this must run before the match is erased or
// its paragraph changes.
std::u32string Pattern::expand(const Document& doc, const Match& match,
                               const std::u32string& replacement) const {
  if (!options_.regex) return replacement;
  const Paragraph& para = doc.paragraphs[match.range.start.paragraph];
  std::u32string out;
  for (size_t i = 0; i < replacement.size(); ++i) {
    char32_t c = replacement[i];
    if (c != '$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    size_t group = SIZE_MAX, next = i + 1;
    if (replacement[next] == '$') {
      out += '$';
      ++i;
      continue;
    }
    // Takes a single digit: "$12" is group 1 followed by a literal '2'.
    if (replacement[next] >= '0' && replacement[next] <= '9') {
      group = replacement[next] - '0';
      i = next;
    } else if (replacement[next] == '{') {
      size_t close = replacement.find('}', next);
      if (close != std::u32string::npos && close > next + 1) {
        group = 0;
        // "${12}" goes 0, 1, 12. The bound of 1000 stops long numbers before they overflow, and
        // also ends the loop once a non-digit sets SIZE_MAX.
        for (size_t k = next + 1; k < close && group < 1000; ++k)
          group = replacement[k] >= '0' && replacement[k] <= '9'
                      ? group * 10 + (replacement[k] - '0')
                      : SIZE_MAX;
        if (group != SIZE_MAX) i = close;
      }
    }
    // Not a group reference, so the '$' stays and the characters after it are copied by the next
    // rounds.
    if (group == SIZE_MAX) {
      out += c;
      continue;
    }
    if (group < match.groups.size() && match.groups[group].first >= 0)
      for (int32_t k = match.groups[group].first; k < match.groups[group].second; ++k)
        out += para.code(k);
  }
  return out;
}

}  // namespace mirel::document
