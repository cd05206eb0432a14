// The mirel command: compile, run and inspect MirelBASIC programs.
//   mirel run [options] PROGRAM
//   mirel compile [options] SOURCE [-o MODULE.mrm]
//   mirel disasm PROGRAM
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/module_view.h"
#include "host/console_host.h"
#include "host/disassembler.h"
#include "host/program_runner.h"

using namespace mirel;
using namespace mirel::host;

namespace {

// Returns the exit code so that a caller can report and leave in one statement; a null problem
// prints the help alone.
int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "mirel: %s\n", problem);
  std::fprintf(stderr,
               "usage: mirel run [options] PROGRAM\n"
               "       mirel compile [options] SOURCE [-o MODULE.mrm]\n"
               "       mirel disasm PROGRAM\n"
               "options: -W LEVEL, --no-line-numbers, --nonvirtual, --stack BYTES,\n"
               "         --include DIR, --listing, --answer N[,N...], --plain, --trace-host\n");
  return EXIT_USAGE;
}

// The size test comes first, since s.size() - n would wrap around for a string shorter than the
// suffix.
bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

// Checks the whole command line before any file is read, then passes one image from readProgram to
// the chosen command. The command word is tested first because the meaning of -o depends on it.
int main(int argc, char** argv) {
  if (argc < 2) return usage(nullptr);
  std::string command = argv[1];
  if (command != "run" && command != "compile" && command != "disasm")
    return usage(("unknown command '" + command + "'").c_str());
  RunOptions options;
  std::string program, output;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i itself, so the loop's own ++i then steps past the value. The next argument is
    // taken even when it begins with a dash; null means that the option came last.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "-W") {
      const char* v = value("-W");
      // The digit test also refuses a sign: "-1" has a digit span of 0 against a length of 2. An
      // empty value is caught by !*v.
      if (!v || !*v || std::strspn(v, "0123456789") != std::strlen(v))
        return usage("-W needs a warning level");
      options.warningLevel = std::atoi(v);
    } else if (a == "--no-line-numbers") {
      options.lineNumbers = false;
    } else if (a == "--nonvirtual") {
      options.nonvirtual = true;
    } else if (a == "--stack") {
      const char* v = value("--stack");
      long n = v ? std::strtol(v, nullptr, 10) : 0;
      // Text without a leading number gives 0 and fails the range test too. The upper bound keeps
      // the cast to uint16_t below from losing bits.
      if (!v || n < 256 || n > 65280) return usage("--stack needs a size from 256 to 65280");
      options.stackSize = uint16_t(n);
    } else if (a == "--include") {
      const char* v = value("--include");
      if (!v) return usage("--include needs a folder");
      options.includeDir = v;
    } else if (a == "--listing") {
      options.listing = true;
    } else if (a == "--answer") {
      const char* v = value("--answer");
      if (!v || !parseAnswers(v, options.answers))
        return usage("--answer needs button numbers, e.g. 2,1");
    } else if (a == "--plain") {
      options.plain = true;
    } else if (a == "--trace-host") {
      options.traceHost = true;
    } else if (a == "-o" && command == "compile") {
      // For run and disasm the condition above fails, so -o ends up as an unknown option.
      const char* v = value("-o");
      if (!v) return usage("-o needs a file name");
      output = v;
    } else if (!a.empty() && a[0] == '-') {
      return usage(("unknown option '" + a + "'").c_str());
    } else if (program.empty()) {
      program = a;
    } else {
      return usage("only one program can be given");
    }
  }
  // An empty argument also ends here, since it leaves program empty.
  if (program.empty()) return usage("no program given");
  if (command == "compile" && endsWith(program, ".mrm"))
    return usage("compile needs a source, not a module file");
  int code = EXIT_OK;
  // On failure readProgram returns null and code holds the exit status to pass on.
  PROGRAMIMAGE* image = readProgram(program.c_str(), options, code);
  if (!image) return code;
  if (command == "run")
    code = runImage(image, program.c_str(), options);
  else if (command == "disasm")
    disassemble(*image, stdout);
  else if (!output.empty())
    code = writeModule(*image, output.c_str());
  // The image belongs to main once readProgram returns it, and is released whatever the command's
  // result was. A compile without -o reaches this point with no module written.
  destroyProgramImage(image);
  return code;
}
