// Embedding MirelBASIC in an application: compile a program, give it a
// console and a handler for the host commands it calls, run it, and read
// its variables by name afterwards. Texts are UTF-8 on this side; the
// engine's own character set stays inside. No exception leaves these
// calls: failures are error codes (the engine's numbers) with their texts.
//
//   std::vector<mirel::embed::Diagnostic> diagnostics;
//   auto program = mirel::embed::Program::compile("demo.bas", "X = 6 * 7", diagnostics);
//   if (program && program->run(myConsole, myCommands) == 0) program->readNumber("X", x);
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The whole header is the interface libmrhost.so shows to applications.
#pragma GCC visibility push(default)
namespace mirel::embed {

// A compile diagnostic: codes below FIRST_WARNING are errors, the rest warnings.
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
  virtual ~CommandArguments() = default;
  virtual int count() const = 0;
  // The parameter letter: 'I' INTEGER, 'L' LONG, 'D' DOUBLE, 'C' text.
  virtual char type(int index) const = 0;
  // False for an optional argument the program left out.
  virtual bool given(int index) const = 0;
  virtual double number(int index) const = 0;
  virtual std::string text(int index) const = 0;
};

class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  // Runs host command `number`. Returns 0, or an error code that the
  // program can trap with ON ERROR. A command with a numeric result sets
  // `result`.
  virtual int call(int number, const CommandArguments& arguments, double& result) = 0;
};

class Program {
 public:
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles source text; `name` is the name diagnostics give the source.
  // Null when the program has errors (they are in `diagnostics`).
  static std::unique_ptr<Program> compile(const std::string& name, const std::string& source,
                                          std::vector<Diagnostic>& diagnostics);
  // Compiles a source file.
  static std::unique_ptr<Program> compileFile(const std::string& path,
                                              std::vector<Diagnostic>& diagnostics);

  // Reads a module file (.mrm) that `mirel compile -o` or an application
  // wrote. Null with the reason in `problem` when it cannot be used.
  static std::unique_ptr<Program> loadModule(const std::string& path, std::string& problem);

  // Writes the compiled program as a module file; false with the reason in
  // `problem`.
  bool saveModule(const std::string& path, std::string& problem) const;

  // Confines the later runs of a program nobody has checked: file channels
  // and file operations reach only names below `folder` (relative names
  // start there; absolute names and names leading out through ".." or a
  // symbolic link fail with 70), RUN fails with 70, and a program that
  // declares a native library (DECLARE ... LIB) is refused at load with
  // 903. An empty folder lifts the confinement. A folder that cannot be
  // opened ends the run with 76 and the reason in errorText().
  void setSandbox(const std::string& folder);

  // Loads, links and runs the program to its end. Returns 0 (also when the
  // program was cancelled), or the code of the error that ended it;
  // errorLine() and errorText() describe it. Each run starts afresh.
  int run(Console& console, CommandHandler* commands = nullptr);
  int errorLine() const;
  const std::string& errorText() const;

  // A module variable of the last run by its BASIC name (a suffix picks
  // among variables of one name: X, X%, N$). False when there is none.
  bool readNumber(const std::string& name, double& value) const;
  bool readText(const std::string& name, std::string& value) const;

 private:
  struct State;
  explicit Program(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace mirel::embed
#pragma GCC visibility pop
