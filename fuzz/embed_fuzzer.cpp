// Names and arguments an application hands the C interface (mirel.h):
// each input line is a variable or procedure name, optionally followed by
// a blank and comma-separated arguments (numbers, else texts). Every line
// is read and set as a number and as a text, and called, on a program
// that has variables, arrays, records and procedures of every kind (EDIT
// runs host commands on the document host attached afresh for each
// input). Each line is also opened as a document's bytes in the format of
// its name's extension (a.txt, b.odt, c.docx) and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_engine.h"
#include "host/embed/mirel.h"

namespace {

const char* const PROGRAM =
    "TYPE POINT\n  X AS INTEGER\n  TAG AS STRING * 4\nEND TYPE\n"
    "DIM P AS POINT\nDIM A%(3), M#(1 TO 2, 0 TO 2), S$(2)\n"
    "N& = 1: T$ = \"t\": F# = 0.5\n"
    "FUNCTION ADD#(A#, B%)\n  ADD# = A# + B%\nEND FUNCTION\n"
    "FUNCTION JOIN$(A$, BYVAL B$, BYVAL C%)\n  JOIN$ = A$ + B$ + STR$(C%)\nEND FUNCTION\n"
    "SUB TOUCH(X&, Y%)\n  X& = X& + 1\nEND SUB\n"
    "SUB FAIL(D#)\n  PRINT 1 / D#\nEND SUB\n"
    "SUB EDIT(T$, BYVAL K%)\n  INSERTSTRING T$\n  GOLEFT K%, 1\n  SETBOLD\n"
    "  N% = REPLACE(T$, \"x\", 0, 0, 0, 1, 0, 1)\n  IF K% MOD 2 THEN UNDO\nEND SUB\n";

mirel_program* program() {
  static mirel_program* p = [] {
    mirel_program* made = mirel_compile("fuzz.bas", PROGRAM, nullptr, nullptr);
    if (made) mirel_run(made);  // the arrays are dimensioned by the run
    return made;
  }();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mirel::fuzz::prepareProcess();
  mirel_program* p = program();
  if (!p) std::abort();
  // Small lines and pages, so that line and page movements wrap.
  mirel_document_host* documents = mirel_document_host_new(8, 3);
  if (!documents || mirel_set_documents(p, documents) != 0) std::abort();
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    std::string name = line.substr(0, line.find(' '));
    std::vector<std::string> texts;
    std::vector<mirel_value> arguments;
    if (name.size() < line.size()) {
      std::string rest = line.substr(name.size() + 1);
      size_t from = 0;
      for (;;) {
        size_t comma = rest.find(',', from);
        texts.push_back(rest.substr(from, comma == std::string::npos ? comma : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    }
    for (const std::string& t : texts) {
      char* stop = nullptr;
      double n = std::strtod(t.c_str(), &stop);
      if (!t.empty() && *stop == 0)
        arguments.push_back({MIREL_NUMBER, n, nullptr});
      else
        arguments.push_back({MIREL_TEXT, 0, t.c_str()});
    }
    double number;
    const char* text;
    mirel_get_number(p, name.c_str(), &number);
    mirel_get_text(p, name.c_str(), &text);
    mirel_set_number(p, name.c_str(), double(line.size()) - 3.5);
    mirel_set_text(p, name.c_str(), line.c_str());
    mirel_value result;
    mirel_call(p, name.c_str(), arguments.data(), int(arguments.size()), &result);
    const char* read = nullptr;
    if (mirel_document_open_bytes(documents, name.c_str(), line.data(), line.size()) == 0 &&
        mirel_document_title(documents, &read) != 0)
      std::abort();
    mirel_document_select(documents, int(line.size() % 4) - 1);
    if (mirel_document_text(documents, &read) != 0 || mirel_document_show(documents, &read) != 0)
      std::abort();
    if (end == input.size()) break;
  }
  mirel_set_documents(p, nullptr);
  mirel_document_host_close(documents);
  return 0;
}
