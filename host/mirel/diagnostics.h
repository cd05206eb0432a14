// How mirel reports compile diagnostics and untrapped run-time errors on
// standard error: always the one-line form tools parse
// (SOURCE:LINE:COLUMN: error CODE: TEXT), and in the excerpt form also the
// source line with a caret under the column, as GCC and Clang print them.
// A diagnostic inside an INCLUDE file names that file and its own line;
// the notes of a diagnostic follow it as FILE:LINE:COLUMN: note: TEXT. At
// most DIAGNOSTIC_LIMIT diagnostics are written; the count of the rest is
// written instead of them.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "compiler/driver/diagnostic.h"
#include "host/inspect/source_places.h"
#include "host/mirel/traceback.h"

class MIRELBASIC;

namespace mirel::host {

enum class DiagnosticForm { ONE_LINE, EXCERPT };

constexpr int DIAGNOSTIC_LIMIT = 50;

// The lines of a source file as the console shows them, read on first use.
class SourceLines {
 public:
  explicit SourceLines(std::string path) : path_(std::move(path)) {}
  // Line `number` (1-based) in the console's character set, without its line
  // end; false when the file has no such line.
  bool line(int number, std::string& text);
  int count();
  // Takes the lines from these bytes, the file's contents as read once.
  void useBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    haveBytes_ = true;
    loaded_ = false;
    lines_.clear();
  }

 private:
  void load();
  std::string path_;
  bool loaded_ = false;
  bool haveBytes_ = false;
  std::string bytes_;
  std::vector<std::string> lines_;
};

class DiagnosticReporter {
 public:
  DiagnosticReporter(std::string source, DiagnosticForm form, FILE* out = stderr);

  // A compile diagnostic: below FIRST_WARNING an error, from there on
  // a warning; its notes after it.
  void compileDiagnostic(const CompileDiagnostic& diagnostic);
  // An untrapped run-time error with the machine's message argument, on
  // `line` of the main source (ERL), with the calls that led there,
  // innermost first. The error's own line names the innermost frame's place
  // when it is in an INCLUDE file; the frames follow when a procedure was
  // running.
  void runtimeError(int code, const char* argument, int line,
                    const std::vector<TracebackFrame>& trace = {});
  // Writes how many diagnostics were not shown, if any.
  void finish();

  DiagnosticForm form() const { return form_; }
  // Where excerpts take their lines from (by default the source itself).
  void setSourceFile(const std::string& path) { lines_ = SourceLines(path); }
  SourceLines& source() { return lines_; }
  // The lines of a file: the source for an empty name, else an INCLUDE file.
  SourceLines& linesOf(const std::string& file);
  // Where the code from INCLUDE files lies, when the source was compiled here.
  SourcePlaces& places() { return places_; }

 private:
  // The lines of a place's file: the source, or an INCLUDE file.
  SourceLines& linesOf(const char* file);
  void placeExcerpt(const SourcePlace& place);
  std::string source_;
  DiagnosticForm form_;
  FILE* out_;
  SourceLines lines_;
  std::map<std::string, SourceLines> includes_;
  SourcePlaces places_;
  int written_ = 0;
  int suppressed_ = 0;
};

// The line that puts a caret under the 1-based character `column` of
// `text` (console text): tabs are kept as tabs, every other character
// before it becomes one blank, so the caret lines up in any terminal.
std::string caretLine(const std::string& text, int column);

// Frames shown after a run-time error; the count of the rest follows them.
constexpr int TRACEBACK_LIMIT = 20;

}  // namespace mirel::host
