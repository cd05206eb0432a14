// The document host: the open documents (one current), the clipboard, the
// last error and what REPEAT and REPEATSEARCH repeat, and the entry point
// that runs a host command by its number.
//
// Entry point: call(command, arguments) with numbers and UTF-8 strings, or
// callWindows1252 for BASIC strings (Windows-1252 in, and the result text
// back in Windows-1252, with '?' for characters the set lacks). Either
// returns the result and an error code; a command that fails leaves every
// document as it was, and GETERRORCODE reports the code.
#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/visibility.h"
#include "host/document/document.h"
#include "host/document/layout.h"
#include "host/document/search.h"
#include "host/document/undo.h"

namespace mirel::document {

struct CommandArg {
  enum Kind : uint8_t { OMITTED, NUMBER, STRING } kind = OMITTED;
  double number = 0;
  std::string text;

  static CommandArg omitted() { return {}; }
  static CommandArg of(double n) { return {NUMBER, n, {}}; }
  static CommandArg of(std::string s) { return {STRING, 0, std::move(s)}; }
};

struct CommandResult {
  int16_t error = 0;   // 0, or a BASIC error code
  int32_t number = 0;  // an integer result
  std::string text;    // a string result
};

struct HostSettings {
  Layout layout;
  size_t undoLimit = 1000;
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
};

struct OpenDocument {
  explicit OpenDocument(size_t undoLimit) : history(undoLimit) {}
  Document doc;
  UndoHistory history;
  // Made empty by newDocument, not read from a file or a text: while it is
  // the only one and unchanged, a document opened takes its place.
  bool blank = false;
};

class MIREL_EXPORT DocumentHost {
 public:
  explicit DocumentHost(HostSettings settings = {});

  CommandResult call(int command, const std::vector<CommandArg>& arguments);
  CommandResult callWindows1252(int command, std::vector<CommandArg> arguments);
  // The same, converting the arguments' texts where they are.
  CommandResult callWindows1252InPlace(int command, std::vector<CommandArg>& arguments);

  Document& current() { return documents_[current_]->doc; }
  OpenDocument& currentOpen() { return *documents_[current_]; }
  const std::vector<std::unique_ptr<OpenDocument>>& documents() const { return documents_; }
  const HostSettings& settings() const { return settings_; }

  // Documents: a new untitled one made current; the one at `path` read and
  // made current (0, or the error code); the current one closed (the next
  // becomes current; the last one closed leaves a new untitled document).
  void newDocument();
  int openDocument(const std::string& path);
  // The same, but in place of the untitled document the host starts with
  // when that is the only one and unchanged.
  int openInPlaceOfUntitled(const std::string& path);
  // A document read from `bytes` in the format of `formatName`'s extension
  // and made current as openInPlaceOfUntitled does. It has no file; its
  // title is `title`, or "Untitled N" when that is empty. 0, or the error
  // code (73: a format that is not read), the documents unchanged.
  int openBytesInPlaceOfUntitled(std::string_view bytes, const std::string& formatName,
                                 const std::string& title);
  void closeCurrent();
  // The current document by its index in documents(); false, and nothing
  // changed, for an index outside.
  size_t currentIndex() const { return current_; }
  bool select(size_t index);
  // Saves the document to its file (0, or the error code).
  int saveDocument(OpenDocument& open);
  // Saves it to `path` in the format of its extension, which becomes its
  // file (0, or the error code; on failure the document keeps its file).
  int saveDocumentAs(OpenDocument& open, const std::string& path);
  // Saves every changed document that has a file; the first error code.
  int saveChanged();

  // What the commands keep between calls.
  Document clipboard;
  bool hasClipboard = false;
  int16_t lastError = 0;
  int lastEditCommand = 0;  // for REPEAT
  std::vector<CommandArg> lastEditArguments;
  bool hasLastSearch = false;  // for REPEATSEARCH
  std::string lastSearchText;
  SearchOptions lastSearchOptions;

 private:
  CommandResult run(int command, const std::vector<CommandArg>& arguments);
  // Makes `doc` the current document: added after the others, or in place
  // of the untitled document the host starts with when asked and that is
  // the only one, unchanged. An empty title becomes "Untitled N".
  void place(Document doc, bool inPlaceOfUntitled);
  // What a successful edit leaves: the document changed, and REPEAT's command.
  void finishEdit(OpenDocument& open, int command, const std::vector<CommandArg>& arguments);

  HostSettings settings_;
  std::vector<std::unique_ptr<OpenDocument>> documents_;
  size_t current_ = 0;
  int untitledCount_ = 0;
};

}  // namespace mirel::document
