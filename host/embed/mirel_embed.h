// Embedding MirelBASIC in a C++ application: a thin layer over the C
// interface (mirel.h), header only, so that libmrhost.so shows no C++
// types. Compile a program, give it a console and a handler for the host
// commands it calls, run it, call its procedures and read its variables by
// name, and give it documents to work on. No exception leaves these calls:
// failures are error codes (the engine's numbers) with their texts.
//
//   std::vector<mirel::embed::Diagnostic> diagnostics;
//   auto program = mirel::embed::Program::compile("demo.bas", "X = 6 * 7", diagnostics);
//   if (program && program->run(myConsole, myCommands) == 0) program->readNumber("X", x);
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mirel.h"

namespace mirel::embed {

// A compile diagnostic: codes below 2000 are errors, the rest warnings.
struct Diagnostic {
  int code;
  int line;
  int column;
  std::string text;
};

// Where the program's screen text, message boxes and input lines go.
class Console {
 public:
  virtual ~Console() = default;
  // Screen text, with LF line ends: each line as soon as the program has
  // completed it, the rest when a box or an input shows it.
  virtual void write(std::string_view text) = 0;
  // A message box whose text was just written: its title (may be empty),
  // kind (0 message, 1 query, 2 warning, 3 error) and button labels.
  // Returns the 1-based button chosen. By default button 1.
  virtual int choose(std::string_view title, int kind, const std::vector<std::string>& buttons) {
    (void)title, (void)kind, (void)buttons;
    return 1;
  }
  // A line for INPUT after `prompt` was written; false is Cancel (the
  // program then ends normally). By default Cancel.
  virtual bool readLine(std::string& line) {
    (void)line;
    return false;
  }
};

// The arguments of one host command call, read by their position.
class CommandArguments {
 public:
  explicit CommandArguments(mirel_command* call) : call_(call) {}
  int count() const { return mirel_command_count(call_); }
  // The parameter letter: 'I' INTEGER, 'L' LONG, 'D' DOUBLE, 'C' text.
  char type(int index) const { return mirel_command_type(call_, index); }
  // False for an optional argument the program left out.
  bool given(int index) const { return mirel_command_given(call_, index) != 0; }
  double number(int index) const { return mirel_command_number(call_, index); }
  std::string text(int index) const { return mirel_command_text(call_, index); }

 private:
  mirel_command* call_;
};

class CommandHandler {
 public:
  // What call returns to hand the command on to the program's documents.
  static constexpr int notHandled = MIREL_NOT_HANDLED;
  virtual ~CommandHandler() = default;
  // Runs host command `number`. Returns 0, or an error code that the
  // program can trap with ON ERROR, or notHandled. A command with a numeric
  // result sets `result`.
  virtual int call(int number, const CommandArguments& arguments, double& result) = 0;
};

// Documents the host commands of programs act on: open a file or a text,
// attach them to a program, run it, read them back or save them. Every
// call returns 0 or the engine's error code (53 no such file, 73 a format
// that is not read or written, 104 a damaged file, 9 no such document).
class Documents {
 public:
  ~Documents() { mirel_document_host_close(documents_); }
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  // One new document, "Untitled 1", current; lines of `lineWidth`
  // characters and pages of `pageLines` lines (0: 72 and 50). Null for a
  // size outside 0 to 32767.
  static std::unique_ptr<Documents> create(int lineWidth = 0, int pageLines = 0) {
    mirel_document_host* made = mirel_document_host_new(lineWidth, pageLines);
    return made ? std::unique_ptr<Documents>(new Documents(made)) : nullptr;
  }

  // A file (.txt, .odt, .docx), a plain text, or a file's bytes in the
  // format of `name`'s extension, opened as the current document (in place
  // of the untitled one while that is the only one and unchanged).
  int open(const std::string& path) { return mirel_document_open(documents_, path.c_str()); }
  int openText(const std::string& title, const std::string& text) {
    return mirel_document_open_text(documents_, title.c_str(), text.c_str());
  }
  int openBytes(const std::string& name, std::string_view bytes) {
    return mirel_document_open_bytes(documents_, name.c_str(), bytes.data(), bytes.size());
  }

  int count() const { return mirel_document_count(documents_); }
  int current() const { return mirel_document_current(documents_); }
  int select(int index) { return mirel_document_select(documents_, index); }

  // The current document's title, its text (a line a paragraph, each
  // ended by LF) and the form of mirel run --show-document.
  std::string title() { return read(mirel_document_title); }
  std::string text() { return read(mirel_document_text); }
  std::string shown() { return read(mirel_document_show); }
  // Saves it to its file, or to `path` in the format of its extension.
  int save(const std::string& path = "") { return mirel_document_save(documents_, path.c_str()); }

  mirel_document_host* handle() const { return documents_; }

 private:
  explicit Documents(mirel_document_host* documents) : documents_(documents) {}
  std::string read(int (*get)(mirel_document_host*, const char**)) {
    const char* text = nullptr;
    return get(documents_, &text) == 0 && text ? text : "";
  }
  mirel_document_host* documents_;
};

class Program {
 public:
  ~Program() { mirel_close(program_); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles source text; `name` is the name diagnostics give the source.
  // Null when the program has errors (they are in `diagnostics`).
  static std::unique_ptr<Program> compile(const std::string& name, const std::string& source,
                                          std::vector<Diagnostic>& diagnostics) {
    return adopt(mirel_compile(name.c_str(), source.c_str(), collect, &diagnostics));
  }
  // Compiles a source file.
  static std::unique_ptr<Program> compileFile(const std::string& path,
                                              std::vector<Diagnostic>& diagnostics) {
    return adopt(mirel_compile_file(path.c_str(), collect, &diagnostics));
  }

  // Reads a module file (.mrm) that `mirel compile -o` or an application
  // wrote. Null with the reason in `problem` when it cannot be used.
  static std::unique_ptr<Program> loadModule(const std::string& path, std::string& problem) {
    std::vector<Diagnostic> diagnostics;
    auto program = adopt(mirel_open_module(path.c_str(), collect, &diagnostics));
    if (!program && !diagnostics.empty()) problem = diagnostics.front().text;
    return program;
  }

  // Writes the compiled program as a module file; false with the reason in
  // `problem`.
  bool saveModule(const std::string& path, std::string& problem) const {
    if (mirel_save(program_, path.c_str()) == 0) return true;
    problem = mirel_error_text(program_);
    return false;
  }

  // The format of the files the program's channels write and read: the
  // original system's (the default: Windows-1252, each printed line ended
  // by CR CR LF), or with `on` UTF-8 with LF line ends, as Linux tools
  // write them (bytes that are not UTF-8 are read as Windows-1252). For
  // the runs after the call.
  void useUtf8TextFiles(bool on) { mirel_set_text_files(program_, on ? 1 : 0); }

  // Confines the later runs of a program nobody has checked: file channels
  // and file operations reach only names below `folder` (relative names
  // start there; absolute names and names leading out through ".." or a
  // symbolic link fail with 70), RUN fails with 70, and a program that
  // declares a native library (DECLARE ... LIB) is refused at load with
  // 903. An empty folder lifts the confinement. A folder that cannot be
  // opened ends the run with 76 and the reason in errorText().
  void setSandbox(const std::string& folder) { mirel_set_sandbox(program_, folder.c_str()); }

  // The documents the host commands of the later runs act on (after the
  // CommandHandler, when there is one, returned notHandled); null detaches.
  // The program keeps them while it needs them.
  int attach(Documents* documents) {
    return mirel_set_documents(program_, documents ? documents->handle() : nullptr);
  }

  // Loads, links and runs the program to its end. Returns 0 (also when the
  // program was cancelled or stopped), or the code of the error that ended
  // it; errorLine() and errorText() describe it. Each run starts afresh.
  int run(Console& console, CommandHandler* commands = nullptr) {
    mirel_set_output(program_, write, &console);
    mirel_set_message_box(program_, choose, &console);
    mirel_set_input(program_, readLine, this);
    console_ = &console;
    mirel_set_commands(program_, commands ? command : nullptr, commands);
    int code = mirel_run(program_);
    console_ = nullptr;
    return code == MIREL_STOPPED ? 0 : code;
  }
  int errorLine() const { return mirel_error_line(program_); }
  std::string errorText() const { return mirel_error_text(program_); }

  // A module variable of the last run by its BASIC name (a suffix picks
  // among variables of one name: X, X%, N$). False when there is none.
  bool readNumber(const std::string& name, double& value) const {
    return mirel_get_number(program_, name.c_str(), &value) == 0;
  }
  bool readText(const std::string& name, std::string& value) const {
    const char* text = nullptr;
    if (mirel_get_text(program_, name.c_str(), &text) != 0) return false;
    value = text;
    return true;
  }

  // The C handle, for the rest of mirel.h (mirel_call, mirel_set_number ...).
  mirel_program* handle() const { return program_; }

 private:
  explicit Program(mirel_program* program) : program_(program) {}
  static std::unique_ptr<Program> adopt(mirel_program* program) {
    return program ? std::unique_ptr<Program>(new Program(program)) : nullptr;
  }
  static void collect(void* context, int code, int line, int column, const char* text) {
    static_cast<std::vector<Diagnostic>*>(context)->push_back({code, line, column, text});
  }
  static void write(void* context, const char* text, size_t length) {
    static_cast<Console*>(context)->write(std::string_view(text, length));
  }
  static int choose(void* context, const char* title, int kind, const char* const* buttons,
                    int count) {
    return static_cast<Console*>(context)->choose(
        title, kind, std::vector<std::string>(buttons, buttons + count));
  }
  static const char* readLine(void* context) {
    auto* self = static_cast<Program*>(context);
    if (!self->console_ || !self->console_->readLine(self->line_)) return nullptr;
    return self->line_.c_str();
  }
  static int command(void* context, int number, mirel_command* call) {
    double result = 0;
    CommandArguments arguments(call);
    int code = static_cast<CommandHandler*>(context)->call(number, arguments, result);
    mirel_command_return_number(call, result);
    return code;
  }

  mirel_program* program_;
  Console* console_ = nullptr;
  std::string line_;  // the line readLine gave, kept for the engine
};

}  // namespace mirel::embed
