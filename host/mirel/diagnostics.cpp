/*
 * Prints compile diagnostics and run-time errors, with source excerpts when the form asks for
 * them. Both reports go through placeExcerpt, which gets the line from a SourceLines found by
 * linesOf; a null or empty file name means the main source. Files are loaded when a line is first
 * wanted and kept for later excerpts. finish belongs after the last compile diagnostic, as it
 * writes the count of those held back.
 */
#include "host/mirel/diagnostics.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/error_codes.h"
#include "host/embed/message_text.h"
#include "platform/charset.h"

namespace mirel::host {

// Counts characters, not bytes, by skipping UTF-8 continuation bytes. For "\tx = 1" and column 4
// the result is a tab, two blanks and the caret, which stands under the "=".
std::string caretLine(const std::string& text, int column) {
  std::string caret;
  int position = 1;
  for (size_t i = 0; i < text.size() && position < column; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte
    caret += c == '\t' ? '\t' : ' ';
    ++position;
  }
  // A column past the end of the line (the error is at its end).
  for (; position < column; ++position) caret += ' ';
  return caret + '^';
}

void SourceLines::load() {
  // Set before reading, so a file that cannot be opened is not tried again; it simply has no
  // lines.
  loaded_ = true;
  std::string bytes = bytes_;
  if (!haveBytes_) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  corekit::CoreString engine;
  // `text` views either `bytes` or `engine`, so both must outlive the loop below. If the
  // conversion fails, the bytes are split as they are.
  std::string_view text = bytes;
  if (corekit::sourceTextToSystem(bytes, engine)) text = engine.view();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines_.push_back(engineToConsole(text.substr(start, end - start)));
    // CR LF counts as one line end, or every line of such a file would be followed by an empty one
    // and the numbers would be off. A line end at the end of the file adds no further line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
}

bool SourceLines::line(int number, std::string& text) {
  if (!loaded_) load();
  if (number < 1 || size_t(number) > lines_.size()) return false;
  text = lines_[size_t(number) - 1];
  return true;
}

int SourceLines::count() {
  if (!loaded_) load();
  return int(lines_.size());
}

// `source` is copied into source_ before it is moved into lines_, because members are initialized
// in the order of their declaration; source_ must stay declared first.
DiagnosticReporter::DiagnosticReporter(std::string source, DiagnosticForm form, FILE* out)
    : source_(source), form_(form), out_(out), lines_(std::move(source)) {}

SourceLines& DiagnosticReporter::linesOf(const char* file) {
  if (file == nullptr) return lines_;
  // Builds the entry on the first request for a file. Map entries do not move, so references
  // handed out earlier stay valid when more files are added.
  return includes_.try_emplace(file, file).first->second;
}

SourceLines& DiagnosticReporter::linesOf(const std::string& file) {
  return linesOf(file.empty() ? nullptr : file.c_str());
}

// Writes nothing when the line cannot be found. Column 0 means no known column and leaves out the
// caret line.
void DiagnosticReporter::placeExcerpt(const SourcePlace& place) {
  std::string text;
  if (form_ != DiagnosticForm::EXCERPT || !linesOf(place.file).line(place.line, text)) return;
  std::fprintf(out_, "%5d | %s\n", int(place.line), text.c_str());
  if (place.column > 0) std::fprintf(out_, "      | %s\n", caretLine(text, place.column).c_str());
}

// The limit counts diagnostics; notes are written with theirs and do not count.
void DiagnosticReporter::compileDiagnostic(const CompileDiagnostic& d) {
  if (written_ >= DIAGNOSTIC_LIMIT) {
    ++suppressed_;
    return;
  }
  ++written_;
  int code = d.code;
  // A place without a line (the job's own reports) is the main source's.
  SourcePlace place = d.place.line != 0 ? d.place : SourcePlace{nullptr, d.line, d.column};
  std::string text = consoleMessageText(code, d.argument);
  std::fprintf(out_, "%s:%d:%d: %s %d%s%s\n", place.file ? place.file : source_.c_str(),
               int(place.line), int(place.column),
               code >= FIRST_WARNING && code < ERR_STOP ? "warning" : "error", code,
               text.empty() ? "" : ": ", text.c_str());
  placeExcerpt(place);
  // Bounded by the array size as well as by noteCount, so a larger count cannot read past the
  // notes.
  for (uint16_t i = 0; i < d.noteCount && i < MAX_DIAGNOSTIC_NOTES; ++i) {
    const DiagnosticNote& note = d.notes[i];
    std::string noteText = consoleMessageText(note.code, note.argument);
    std::fprintf(out_, "%s:%d:%d: note: %s\n", note.place.file ? note.place.file : source_.c_str(),
                 int(note.place.line), int(note.place.column), noteText.c_str());
    placeExcerpt(note.place);
  }
}

void DiagnosticReporter::runtimeError(int code, const char* argument, int line,
                                      const std::vector<TracebackFrame>& trace) {
  std::string text = consoleMessageText(code, argument);
  // The innermost frame is where the error is: in an INCLUDE file its own
  // line, else ERL.
  std::string file = !trace.empty() ? trace.front().file : "";
  if (!file.empty()) line = trace.front().line;
  std::fprintf(out_, "%s:%d: error %d%s%s\n", file.empty() ? source_.c_str() : file.c_str(), line,
               code, text.empty() ? "" : ": ", text.c_str());
  placeExcerpt({file.empty() ? nullptr : file.c_str(), uint16_t(line), 0});
  // The main program alone needs no traceback: the line above says it all.
  if (trace.size() < 2) return;
  // With 23 frames, 20 are listed and "... 3 more frames" follows.
  size_t shown = trace.size() < size_t(TRACEBACK_LIMIT) ? trace.size() : size_t(TRACEBACK_LIMIT);
  for (size_t i = 0; i < shown; ++i) {
    const TracebackFrame& frame = trace[i];
    std::fprintf(out_, "  in %s at %s:%d\n",
                 frame.procedure.empty() ? "the main program" : frame.procedure.c_str(),
                 frame.file.empty() ? source_.c_str() : frame.file.c_str(), frame.line);
  }
  if (trace.size() > shown)
    std::fprintf(out_, "  ... %zu more frame%s\n", trace.size() - shown,
                 trace.size() - shown == 1 ? "" : "s");
}

void DiagnosticReporter::finish() {
  if (suppressed_ == 0) return;
  std::fprintf(out_, "%s: %d more diagnostic%s not shown\n", source_.c_str(), suppressed_,
               suppressed_ == 1 ? "" : "s");
  // Keeps a second call from repeating the count. written_ is not reset, so the limit spans the
  // reporter's whole life.
  suppressed_ = 0;
}

}  // namespace mirel::host
