// An application that embeds MirelBASIC: it compiles a small program,
// answers its message box, serves the host commands it calls, runs it and
// reads its variables afterwards. Run by the tests: it checks what it sees
// and exits 1 when something differs.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mirel_embed.h"

namespace {

const char* const SOURCE =
    "' A program that talks to its host\n"
    "PRINT \"Hallo aus BASIC\"\n"
    "LPRINT \"auf Papier\"\n"
    "SETSIZE 14\n"
    "PRINT USING \"~3?&\"; \"Frage\"\n"
    "PRINT \"Weiter?\"\n"
    "ANSWER = REPLY\n"
    "TOTAL& = 6 * 7\n"
    "GREETING$ = \"Grüße\"\n";

// Collects the screen text; the query box gets button 2 (Nein).
class RecordingConsole : public mirel::embed::Console {
 public:
  std::string screen;
  std::string boxes;
  void write(std::string_view text) override { screen += text; }
  int choose(std::string_view title, int kind, const std::vector<std::string>& buttons) override {
    boxes += std::string(title) + " kind " + std::to_string(kind) + ":";
    for (const std::string& b : buttons) boxes += " " + b;
    boxes += "\n";
    return buttons.size() > 1 ? 2 : 1;
  }
};

// The host's command set: this application only knows SETSIZE.
class Commands : public mirel::embed::CommandHandler {
 public:
  std::string log;
  int call(int number, const mirel::embed::CommandArguments& arguments, double&) override {
    log += "command " + std::to_string(number);
    for (int i = 0; i < arguments.count(); ++i)
      log += " " + std::to_string(int(arguments.number(i)));
    log += "\n";
    return 0;
  }
};

int failures = 0;

void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "embed_demo: %s\n", what.c_str());
    ++failures;
  }
}

}  // namespace

int main() {
  std::vector<mirel::embed::Diagnostic> diagnostics;
  auto program = mirel::embed::Program::compile("demo.bas", SOURCE, diagnostics);
  expect(program != nullptr, "the program did not compile");
  if (!program) return 1;

  RecordingConsole console;
  Commands commands;
  int code = program->run(console, &commands);
  expect(code == 0, "run ended with " + std::to_string(code) + ": " + program->errorText());
  expect(console.screen == "Hallo aus BASIC\nauf Papier\nWeiter?\n",
         "screen text: " + console.screen);
  expect(console.boxes == "Frage kind 1: Ja Nein\n", "boxes: " + console.boxes);
  expect(commands.log == "command 1402 14\n", "host commands: " + commands.log);

  double answer = 0, total = 0;
  std::string name;
  expect(program->readNumber("ANSWER", answer) && answer == 1, "ANSWER (button 2 gives 1)");
  expect(program->readNumber("TOTAL&", total) && total == 42, "TOTAL&");
  expect(program->readText("GREETING$", name) && name == "Grüße", "GREETING$: " + name);
  expect(!program->readNumber("MISSING", total), "a variable that does not exist");

  // The same program as a module file, read back and run again.
  std::string module =
      (std::filesystem::temp_directory_path() / ("embed_demo_" + std::to_string(getpid()) + ".mrm"))
          .string();
  std::string problem;
  expect(program->saveModule(module, problem), "saving the module: " + problem);
  auto loaded = mirel::embed::Program::loadModule(module, problem);
  std::filesystem::remove(module);
  expect(loaded != nullptr, "loading the module: " + problem);
  if (loaded) {
    RecordingConsole again;
    expect(loaded->run(again, &commands) == 0, "running the module");
    expect(loaded->readNumber("TOTAL&", total) && total == 42, "TOTAL& of the module");
  }
  expect(!mirel::embed::Program::loadModule("no_such.mrm", problem) &&
             problem == "cannot open 'no_such.mrm': No such file or directory",
         "a missing module: " + problem);

  // A program with an error: its diagnostics, and no program.
  diagnostics.clear();
  expect(!mirel::embed::Program::compile("bad.bas", "X = (1 +\n", diagnostics), "bad.bas compiled");
  expect(diagnostics.size() == 1 && diagnostics[0].line == 1 && diagnostics[0].code == 1034,
         "diagnostics of bad.bas");

  // A run-time error: its code, line and text.
  auto failing = mirel::embed::Program::compile("div.bas", "D = 0\nPRINT 1 / D\n", diagnostics);
  expect(failing && failing->run(console) == 11 && failing->errorLine() == 2 &&
             failing->errorText() == "Division durch 0",
         "division by zero");

  // Files in UTF-8 with LF line ends, as the application asks.
  std::string file =
      (std::filesystem::temp_directory_path() / ("embed_demo_" + std::to_string(getpid()) + ".txt"))
          .string();
  auto writer = mirel::embed::Program::compile(
      "file.bas", "OPEN \"O\", 1, \"" + file + "\"\nPRINT #1, \"Grüße\"\nCLOSE 1\n", diagnostics);
  expect(writer != nullptr, "file.bas did not compile");
  if (writer) {
    for (bool utf8 : {false, true}) {
      writer->useUtf8TextFiles(utf8);
      expect(writer->run(console) == 0, "writing the file: " + writer->errorText());
      std::FILE* f = std::fopen(file.c_str(), "rb");
      char bytes[32] = {};
      size_t n = f ? std::fread(bytes, 1, sizeof bytes, f) : 0;
      if (f) std::fclose(f);
      expect(std::string(bytes, n) == (utf8 ? "Grüße\n"
                                            : "Gr\xfc\xdf"
                                              "e\r\r\n"),
             utf8 ? "the UTF-8 file" : "the file in the original format");
    }
    std::filesystem::remove(file);
  }

  std::printf("%s\n", failures ? "embed_demo: FAILED" : "embed_demo: ok");
  return failures ? 1 : 0;
}
