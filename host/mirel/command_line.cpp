/*
 * Turns the arguments of the mirel program into a CommandLine and writes its help, version and
 * usage texts. Two tables drive both jobs: COMMANDS names the subcommands, and OPTIONS gives each
 * option its value, its scope, its help line and the function that stores it. parseCommandLine()
 * first settles the command, then reads the environment's text format, then walks the remaining
 * arguments, so that options overwrite what the environment set. When it fails it returns false
 * with the reason in `problem`, in a form that writeUsageHint() can print.
 */
#include "host/mirel/command_line.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef MIREL_VERSION
// Stands in when the build passes no version.
#define MIREL_VERSION "0"
#endif

namespace mirel::host {

namespace {

struct CommandInfo {
  const char* name;
  const char* synopsis;
  const char* summary;
};

// The summaries are printed after six blanks, so a summary of two lines carries its own six after
// the line break. "help" and "--version" have no row here: parseCommandLine() handles them before
// it looks at this table, and writeHelp() has no topic for them.
constexpr CommandInfo COMMANDS[] = {
    {"run", "mirel run [options] PROGRAM",
     "compile a .bas source (or load a .mrm module) and run it; also\n"
     "      mirel [options] PROGRAM [options], as in a \"#!/usr/bin/env mirel\" script"},
    {"compile", "mirel compile [options] SOURCE [-o MODULE.mrm]", "compile only"},
    {"disasm", "mirel disasm [options] PROGRAM",
     "show the compiled code, constants, records and names"},
    {"debug", "mirel debug [options] [--commands FILE] PROGRAM", "run under the line debugger"},
    {"fmt", "mirel fmt [options] [--check] SOURCE...",
     "format sources in place (--check: show the diff, change nothing)"},
    {"lsp", "mirel lsp [--include DIR]... [--lang LANG]",
     "language server for editors (Language Server Protocol on standard input and output)"},
};

const CommandInfo* findCommand(const std::string& name) {
  for (const CommandInfo& c : COMMANDS)
    if (name == c.name) return &c;
  return nullptr;
}

// Which commands an option belongs to: every one that compiles, or one.
enum Scope { ALL, RUNS, COMPILE_ONLY, DEBUG_ONLY, FMT_ONLY };

// One row of the option table. `value` is both the placeholder in the help and the mark that an
// argument must follow. `apply` is a plain function pointer, so the lambdas in the table cannot
// capture anything and get the CommandLine as a parameter.
struct OptionInfo {
  const char* name;
  const char* value;  // null: a flag
  Scope scope;
  const char* help;
  // Applies the option; false with the problem when the value is wrong.
  bool (*apply)(CommandLine& line, const char* value, std::string& problem);
};

bool parseTextFiles(const char* text, TextFiles& format) {
  // The comma operator stores the format and then returns true; the option functions below return
  // their results the same way. An unknown word leaves `format` as it was.
  if (std::strcmp(text, "original") == 0) return format = TextFiles::ORIGINAL, true;
  if (std::strcmp(text, "utf8") == 0) return format = TextFiles::UTF8, true;
  return false;
}

bool parseNumber(const char* text, long low, long high, long& n) {
  // strtol alone would also take leading blanks, a sign or trailing text, so only a string made
  // wholly of digits goes on to it. "0256" is read as decimal 256, and "-1" and "12k" are refused.
  if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text)) return false;
  // A number too large for a long comes back as the largest long, which the range test then
  // refuses for the limits used here. `n` is set even when the result is false, so callers use it
  // only after true.
  n = std::strtol(text, nullptr, 10);
  return n >= low && n <= high;
}

// The order of the rows is the order in the help. A new option needs only a row here, as parsing
// and help both read this table; its scope decides which commands accept it.
const OptionInfo OPTIONS[] = {
    {"-W", "LEVEL", ALL, "warnings: 0 none, 1 all but 2002 (default), 2 all",
     [](CommandLine& l, const char* v, std::string& p) {
       long n;
       if (!parseNumber(v, 0, 32767, n)) return p = "-W needs a warning level", false;
       l.options.warningLevel = int(n);
       return true;
     }},
    {"--no-line-numbers", nullptr, ALL, "no line numbers (errors show none, no breakpoints)",
     [](CommandLine& l, const char*, std::string&) { return l.options.lineNumbers = false, true; }},
    {"--nonvirtual", nullptr, ALL, "methods are not virtual unless declared so",
     [](CommandLine& l, const char*, std::string&) { return l.options.nonvirtual = true, true; }},
    {"--stack", "BYTES", ALL, "machine stack size, 256 to 65280 (default 16384)",
     [](CommandLine& l, const char* v, std::string& p) {
       long n;
       if (!parseNumber(v, 256, 65280, n))
         return p = "--stack needs a size from 256 to 65280", false;
       // The upper limit 65280 keeps the value within 16 bits, so the cast loses nothing.
       l.options.stackSize = uint16_t(n);
       return true;
     }},
    {"--include", "DIR", ALL, "folder searched for INCLUDE files and LIBRARY modules",
     [](CommandLine& l, const char* v, std::string&) {
       // The list collects the folders of all --include options, while options.includeDir keeps
       // the last: after "--include a --include b" the list holds a and b, and includeDir is b.
       l.includeDirs.push_back(v);
       return l.options.includeDir = v, true;
     }},
    {"--listing", nullptr, ALL, "write a listing file (NAME.LST) beside the source",
     [](CommandLine& l, const char*, std::string&) { return l.options.listing = true, true; }},
    {"--diagnostics", "FORM", ALL, "plain (one line each) or excerpt (with the source line)",
     [](CommandLine& l, const char* v, std::string& p) {
       if (std::strcmp(v, "plain") != 0 && std::strcmp(v, "excerpt") != 0)
         return p = "--diagnostics takes plain or excerpt", false;
       l.diagnostics = v;
       return true;
     }},
    {"--lang", "LANG", ALL, "de (the default) or en: the language of the error messages",
     [](CommandLine& l, const char* v, std::string& p) {
       if (std::strcmp(v, "de") != 0 && std::strcmp(v, "en") != 0)
         return p = "--lang takes de or en", false;
       l.english = std::strcmp(v, "en") == 0;
       // Set only by the option: English chosen through MIREL_LANG leaves it false, so the two
       // cases can be told apart.
       l.languageGiven = true;
       return true;
     }},
    {"--plain", nullptr, ALL, "as without a terminal: no waiting, one-line diagnostics",
     [](CommandLine& l, const char*, std::string&) { return l.options.plain = true, true; }},
    {"--answer", "N[,N...]", RUNS, "buttons for message boxes not asked: the next, then 1",
     [](CommandLine& l, const char* v, std::string& p) {
       if (!parseAnswers(v, l.options.answers))
         return p = "--answer needs button numbers, e.g. 2,1", false;
       return true;
     }},
    {"--text-files", "FORMAT", RUNS, "files: original (Windows-1252, CR CR LF) or utf8 (LF)",
     [](CommandLine& l, const char* v, std::string& p) {
       if (!parseTextFiles(v, l.options.textFiles))
         return p = "--text-files takes original or utf8", false;
       return true;
     }},
    {"--sandbox", "DIR", RUNS, "untrusted program: files only below DIR, no RUN, no LIB",
     [](CommandLine& l, const char* v, std::string& p) {
       // An empty value can arrive as "--sandbox=" or as an empty argument, and is refused before
       // it is stored.
       if (!*v) return p = "--sandbox needs a folder", false;
       return l.options.sandbox = v, true;
     }},
    {"--trace-host", nullptr, RUNS, "log each host command and its arguments to stderr",
     [](CommandLine& l, const char*, std::string&) { return l.options.traceHost = true, true; }},
    {"--document", "FILE", RUNS, "open FILE (.txt) as the current document before the run",
     [](CommandLine& l, const char* v, std::string& p) {
       if (!*v) return p = "--document needs a file", false;
       return l.options.document.open = v, true;
     }},
    {"--save", nullptr, RUNS, "save every changed document at a normal end",
     [](CommandLine& l, const char*, std::string&) {
       return l.options.document.save = true, true;
     }},
    {"--show-document", nullptr, RUNS, "write the current document to stdout at the end",
     [](CommandLine& l, const char*, std::string&) {
       return l.options.document.show = true, true;
     }},
    {"--line-width", "N", RUNS, "characters of a document line, 1 to 32767 (default 72)",
     [](CommandLine& l, const char* v, std::string& p) {
       long n;
       if (!parseNumber(v, 1, 32767, n))
         return p = "--line-width needs a number from 1 to 32767", false;
       l.options.document.layout.lineWidth = int32_t(n);
       return true;
     }},
    {"--page-lines", "N", RUNS, "lines of a document page, 1 to 32767 (default 50)",
     [](CommandLine& l, const char* v, std::string& p) {
       long n;
       if (!parseNumber(v, 1, 32767, n))
         return p = "--page-lines needs a number from 1 to 32767", false;
       l.options.document.layout.pageLines = int32_t(n);
       return true;
     }},
    {"-o", "MODULE.mrm", COMPILE_ONLY, "write the compiled module to this file",
     [](CommandLine& l, const char* v, std::string&) { return l.output = v, true; }},
    {"--commands", "FILE", DEBUG_ONLY, "debugger commands from FILE instead of the terminal",
     [](CommandLine& l, const char* v, std::string&) { return l.commandsFile = v, true; }},
    {"--check", nullptr, FMT_ONLY, "write nothing; show the diff, exit 1 when not formatted",
     [](CommandLine& l, const char*, std::string&) { return l.check = true, true; }},
};

// Declared ahead because runOption() uses it before its definition.
bool optionApplies(const OptionInfo& o, const std::string& command);

// Whether the argument (NAME or NAME=VALUE) is an option of `run`.
bool runOption(const std::string& argument) {
  // Without a '=' find() gives npos and substr() keeps the whole argument; "--stack=4096" is
  // looked up as "--stack".
  std::string name = argument.substr(0, argument.find('='));
  for (const OptionInfo& o : OPTIONS)
    if (name == o.name && optionApplies(o, "run")) return true;
  return false;
}

// A first word that is not a command names a program to run when it is a
// file or looks like a path; a plain word stays a mistyped command.
bool looksLikeProgram(const std::string& word) {
  if (word.empty() || word[0] == '-') return false;
  // "hello.bas" counts as a program even when no such file exists, so a missing file is not
  // reported as an unknown command. "compil" counts only if something of that name is in the
  // current folder.
  return word.find_first_of("./") != std::string::npos || ::access(word.c_str(), F_OK) == 0;
}

// RUNS covers debug as well as run. disasm and lsp are in no narrower scope, so they accept the
// ALL options alone. A new Scope value needs a case here, or its options apply to no command.
bool optionApplies(const OptionInfo& o, const std::string& command) {
  switch (o.scope) {
    case ALL:
      return true;
    case RUNS:
      return command == "run" || command == "debug";
    case COMPILE_ONLY:
      return command == "compile";
    case DEBUG_ONLY:
      return command == "debug";
    case FMT_ONLY:
      return command == "fmt";
  }
  return false;
}

void writeOption(const OptionInfo& o, FILE* out) {
  std::string left = o.name;
  if (o.value) left += std::string(" ") + o.value;
  // The left column is 22 characters wide; the longest entry now, "--text-files FORMAT", has 19. A
  // longer one would still print, but push its help text out of line.
  std::fprintf(out, "  %-22s %s\n", left.c_str(), o.help);
}

// The options of one command.
void writeOptions(const std::string& command, FILE* out) {
  std::fputs("options:\n", out);
  for (const OptionInfo& o : OPTIONS)
    if (optionApplies(o, command)) writeOption(o, out);
}

// Every option, under the commands it belongs to.
void writeAllOptions(FILE* out) {
  // Each Scope value needs a group here, or its options are missing from the general help.
  const struct {
    Scope scope;
    const char* heading;
  } groups[] = {{ALL, "options of every command:"},
                {RUNS, "options of run and debug:"},
                {COMPILE_ONLY, "option of compile:"},
                {DEBUG_ONLY, "option of debug:"},
                {FMT_ONLY, "option of fmt:"}};
  for (const auto& g : groups) {
    std::fprintf(out, "%s\n", g.heading);
    for (const OptionInfo& o : OPTIONS)
      if (o.scope == g.scope) writeOption(o, out);
  }
}

const char* const EXIT_STATUSES =
    "exit status: 0 normal end (also Cancel at an input), 1 compilation failed or the\n"
    "  program file or the --document file cannot be used, 2 untrapped run-time\n"
    "  error (or a document --save cannot save), 3 loading or linking failed\n"
    "  (errors 900-907), 64 wrong usage, 130 interrupted (Ctrl-C), 143 and 129\n"
    "  ended by SIGTERM and SIGHUP (the screen text gathered is written first)\n";

const char* const BOXES =
    "message boxes: without a terminal (or with --plain) a box writes its text\n"
    "  and takes the next --answer (button 1 when none is left); in a terminal a\n"
    "  box with a title or a choice of buttons asks for the button. REPLY gives -1\n"
    "  for button 1, 1 for button 2, 2 for button 3, 3 for button 4 (button sets:\n"
    "  1 OK; 2 OK, Abbruch; 3 Ja, Nein; 4 Ja, Nein, Abbruch; 5 Wiederholen, Abbruch)\n";

const char* const DEBUGGER =
    "debugger commands: break LINE or PROCEDURE, delete [LINE], run, continue, step,\n"
    "  next, finish, print NAME (A(3), R.X), set NAME = VALUE, where, frame N, up,\n"
    "  down, list [LINE], help, quit\n";

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& problem) {
  // MIREL_LANG=en asks for English; --lang decides over it.
  const char* language = std::getenv("MIREL_LANG");
  // Only the first two letters count, so "en_US.UTF-8" asks for English as well. This runs before
  // any return, so the language is set even when the arguments are wrong.
  line.english = language != nullptr && std::strncmp(language, "en", 2) == 0;
  if (argc < 2) return problem = "no command given", false;
  std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    line.command = "help";
    return true;
  }
  if (first == "--version") {
    line.command = "version";
    return true;
  }
  if (first == "help") {
    line.command = "help";
    if (argc > 3) return problem = "help takes one command", false;
    // The topic is not checked here; writeHelp() returns false for one it does not know.
    if (argc == 3) line.helpTopic = argv[2];
    return true;
  }
  // `mirel FILE` runs the file, as `mirel run FILE` does (so a script can
  // start with "#!/usr/bin/env mirel"); so do options before the file. A
  // file named like a command is run as ./NAME.
  int firstArgument = 2;
  if (findCommand(first)) {
    line.command = first;
  } else if (looksLikeProgram(first) || runOption(first)) {
    line.command = "run";
    // The first word is itself the program or an option, so the loop below must read it again. In
    // "mirel --plain a.bas" it starts at "--plain".
    firstArgument = 1;
  } else {
    return problem = "unknown command '" + first + "'", false;
  }
  // MIREL_TEXT_FILES sets the format of a run's text files; --text-files
  // decides over it.
  const char* textFiles = std::getenv("MIREL_TEXT_FILES");
  // Other commands do not look at the variable, so a wrong value in it cannot stop a compile. An
  // empty value counts as unset.
  if ((line.command == "run" || line.command == "debug") && textFiles && *textFiles &&
      !parseTextFiles(textFiles, line.options.textFiles))
    return problem = "MIREL_TEXT_FILES takes original or utf8", false;
  // Options may stand before or after the program, and those after it are still mirel's own:
  // "mirel a.bas --plain" sets the option.
  for (int i = firstArgument; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      // The topic is taken before the command is overwritten, so "mirel debug --help" shows the
      // help of debug. Later arguments are not read, and a missing program is no error here.
      line.helpTopic = line.command;
      line.command = "help";
      return true;
    }
    const char* inlineValue = nullptr;
    std::string name = a;
    // Only names with two dashes take a value after '='. "-W=2" stays whole, matches no row and is
    // reported as an unknown option.
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      name = a.substr(0, a.find('='));
      // Points into argv, past the name and the '='; for "--stack=4096" that is 7 + 1 characters
      // on, at "4096". Only the first '=' splits, so a value may hold more of them.
      inlineValue = argv[i] + name.size() + 1;
    }
    const OptionInfo* option = nullptr;
    // An option of another command is not found here, so "mirel compile --save" is reported as an
    // unknown option for compile.
    for (const OptionInfo& o : OPTIONS)
      if (name == o.name && optionApplies(o, line.command)) option = &o;
    if (option) {
      const char* value = nullptr;
      if (option->value) {
        // The next argument is taken whatever it looks like, and ++i keeps the loop from reading
        // it again. In "--stack --plain" the value is "--plain", which the number check then
        // refuses.
        value = inlineValue ? inlineValue : i + 1 < argc ? argv[++i] : nullptr;
        if (!value) return problem = name + " needs " + option->value, false;
      } else if (inlineValue) {
        return problem = name + " takes no value", false;
      }
      // Flags get an empty string, so no option function receives a null pointer.
      if (!option->apply(line, value ? value : "", problem)) return false;
    } else if (!a.empty() && a[0] == '-') {
      // A lone "-" ends up here too; it does not stand for standard input.
      return problem = "unknown option '" + a + "' for " + line.command, false;
    } else if (line.command == "fmt") {
      line.files.push_back(a);
    } else if (line.command == "lsp") {
      return problem = "lsp takes no file", false;
    } else if (line.program.empty()) {
      line.program = a;
    } else {
      // A second word is an error, so arguments cannot be handed on to the program.
      return problem = "only one program can be given", false;
    }
  }
  // fmt gathers its sources in `files` and leaves `program` empty, so it must return before the
  // program check below.
  if (line.command == "fmt") {
    if (line.files.empty()) return problem = "no source given", false;
    return true;
  }
  if (line.command == "lsp") return true;
  // An empty argument is stored as the program but still counts as none given.
  if (line.program.empty()) return problem = "no program given", false;
  return true;
}

bool writeHelp(const std::string& topic, FILE* out) {
  if (topic.empty()) {
    std::fputs("mirel: compile, run and debug MirelBASIC programs\n\nusage:\n", out);
    for (const CommandInfo& c : COMMANDS)
      std::fprintf(out, "  %s\n      %s\n", c.synopsis, c.summary);
    std::fputs(
        "  mirel help COMMAND\n      the options of one command\n"
        "  mirel --version\n      the version\n\n",
        out);
    writeAllOptions(out);
    std::fputs("\n", out);
    std::fputs(EXIT_STATUSES, out);
    std::fputs(BOXES, out);
    std::fputs(DEBUGGER, out);
    return true;
  }
  const CommandInfo* c = findCommand(topic);
  // Nothing has been written yet at this point, so the caller can report the unknown topic by
  // itself.
  if (!c) return false;
  std::fprintf(out, "usage: %s\n%s\n\n", c->synopsis, c->summary);
  writeOptions(topic, out);
  std::fputs("\n", out);
  std::fputs(EXIT_STATUSES, out);
  // Boxes are explained just for the two commands that accept --answer, and the debugger's
  // commands for debug alone.
  if (topic == "run" || topic == "debug") std::fputs(BOXES, out);
  if (topic == "debug") std::fputs(DEBUGGER, out);
  return true;
}

void writeVersion(FILE* out) {
  std::fprintf(out, "mirel %s (MirelBASIC, module format 0101)\n", MIREL_VERSION);
}

// For the problem "no program given" the line reads: mirel: no program given (see 'mirel --help').
void writeUsageHint(const std::string& problem, FILE* out) {
  std::fprintf(out, "mirel: %s (see 'mirel --help')\n", problem.c_str());
}

}  // namespace mirel::host
