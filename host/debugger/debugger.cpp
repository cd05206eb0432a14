#include "host/debugger/debugger.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "common/code_walk.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "host/embed/message_text.h"
#include "host/embed/program_file.h"
#include "host/inspect/frames.h"
#include "host/inspect/variable_lookup.h"
#include "host/mirel/interrupt.h"
#include "host/mirel/traceback.h"
#include "platform/application.h"
#include "runtime/library/vmiosys.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

namespace {

constexpr int LIST_BEFORE = 5;
constexpr int LIST_LINES = 10;

// Where the program is.
enum class State { NOT_STARTED, PAUSED, STOPPED_BY_ERROR, ENDED };

// What the run that goes on now waits for.
enum class Goal { CONTINUE, STEP, NEXT, FINISH };

struct Breakpoint {
  int number;
  int line;
};

class Debugger : public HOSTLINK {
 public:
  Debugger(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
           DiagnosticReporter& reporter)
      : image_(image),
        source_(source),
        options_(options),
        reporter_(reporter),
        lines_(sourceFileOf(*image, source)),
        commands_(documentSettings(options), options.traceHost ? stderr : nullptr),
        console_(options) {}
  ~Debugger() { endProgram(); }

  bool load();
  DocumentHostLink& documents() { return commands_; }
  // Reads and runs commands until quit or the end of the commands.
  void commandLoop(std::istream* script);
  int exitCode() const { return exitCode_; }

  unsigned char Notify(short reason, short line) override;
  short CallCommand(short command, unsigned char* arguments, const char* parameterLetters,
                    short resultLetter, unsigned char* result) override {
    return commands_.CallCommand(command, arguments, parameterLetters, resultLetter, result);
  }

 private:
  // One command; false for quit.
  bool execute(const std::string& command);
  void start();
  // Runs on until the goal is reached; frameFp: the frame a finish waits
  // for (0: the innermost).
  void resume(Goal goal, uint16_t frameFp = 0);
  void endProgram();
  // finish: steps until the frame at goalFp_ has returned (or a breakpoint,
  // an error, Ctrl-C, the end); returns the untrapped error code or 0.
  short runUntilReturn();
  void reportReturn();
  bool requireStopped();
  void reportStop(int breakpoint);
  void showLine(int line);
  // The lines around `line`.
  void listAround(int line);
  // LIST_LINES lines from `first`; when the file has no line `asked`, says so.
  void listFrom(int first, int asked);
  int stopLine() const;
  bool isClosingEnd() const;
  std::vector<Frame> frames() const;
  // The frame's procedure spelled as its SUB or FUNCTION line writes it
  // (Circle.Area), else as frameName gives it.
  std::string shownName(const Frame& frame);
  const MODULEVIEW& view() const { return *loadedModuleView(program_, 0); }
  // The first line at or after `line` that has a LINE instruction, 0 if none.
  int codeLineFrom(int line) const;
  const Breakpoint* breakpointAt(int line) const;
  // The line of the first statement of a SUB or FUNCTION, 0 when none.
  int procedureLine(const std::string& name) const;

  // The source line that carries the line-number label `label` (as in
  // "1280 PRINT X"), 0 when no line does.
  int labelledLine(int label);
  // LINE as break, delete and list take it: the line labelled LINE where
  // the program has such a label, else the source line LINE. `label`
  // receives the label taken, 0 for none.
  int sourceLineOf(int line, int& label);
  void cmdBreak(const std::string& args);
  void cmdDelete(const std::string& args);
  void cmdPrint(const std::string& args);
  void cmdSet(const std::string& args);
  void cmdWhere();
  // frame [N], up, down: the frame that print and set look at.
  void cmdFrame(const std::string& word, const std::string& args);
  // The selected frame; false (with a message) when the program is not stopped.
  bool selectedFrame(Frame& frame);
  void cmdList(const std::string& args);

  PROGRAMIMAGE* image_;
  std::string source_;
  const RunOptions& options_;
  DiagnosticReporter& reporter_;
  SourceLines lines_;  // what list and the stops show
  DocumentHostLink commands_;
  RunConsole console_;
  panekit::APPLICATION application_;
  LoadedProgram* program_ = nullptr;
  VM* vm_ = nullptr;
  State state_ = State::NOT_STARTED;
  Goal goal_ = Goal::CONTINUE;
  uint16_t goalFp_ = 0;                       // the frame a next or finish started in
  int hitBreakpoint_ = 0;                     // set by Notify when a breakpoint paused the run
  bool paused_ = false;                       // set by Notify when it paused the run
  bool interrupted_ = false;                  // the pause came from Ctrl-C
  bool returned_ = false;                     // a finish reached the return of its frame
  const unsigned char* finishing_ = nullptr;  // the procedure a finish waits for
  std::string lastProcedure_;                 // where the last stop was, to announce a change
  size_t lastDepth_ = 0;
  int errorCode_ = 0;
  int errorLine_ = 0;
  std::vector<Breakpoint> breakpoints_;
  int nextBreakpoint_ = 1;
  int listNext_ = 0;     // where a bare `list` goes on
  size_t selected_ = 0;  // the frame print and set look at, 0 innermost
  int exitCode_ = EXIT_OK;
};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool parseLine(const std::string& text, int& line) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  if (text.size() > 5) return false;
  line = std::stoi(text);
  return line >= 1 && line <= 65535;
}

bool Debugger::load() {
  program_ = loadForRun(image_, source_.c_str(), this, options_.includeDir);
  return program_ != nullptr;
}

int Debugger::codeLineFrom(int line) const {
  const VMDATA* data = loadedModuleData(const_cast<LoadedProgram*>(program_), 0);
  const unsigned char* code = corekit::farResolve(data->code, data->codeSize);
  int best = 0;
  if (!code) return 0;
  walkInstructions(code, data->codeSize, 0, [&](uint32_t at) {
    Instruction in = decodeInstruction(code + at);
    if (in.opcode == OP_LINE && in.operandA >= line && (best == 0 || in.operandA < best))
      best = in.operandA;
    return false;
  });
  return best;
}

const Breakpoint* Debugger::breakpointAt(int line) const {
  for (const Breakpoint& b : breakpoints_)
    if (b.line == line) return &b;
  return nullptr;
}

void Debugger::start() {
  if (state_ != State::NOT_STARTED) {
    std::puts("Starting the program again.");
    endProgram();
  }
  if (!program_ && !load()) {
    exitCode_ = EXIT_LOAD_FAILED;
    state_ = State::ENDED;
    return;
  }
  VMDATA* data = loadedModuleData(program_, 0);
  vm_ = new VM(&application_, data);
  if (vm_->files) vm_->files->textFiles = options_.textFiles;
  for (const Breakpoint& b : breakpoints_) vm_->SETBP(short(b.line));
  state_ = State::PAUSED;
  exitCode_ = EXIT_OK;
  lastProcedure_ = "main program";
  lastDepth_ = 1;
  // RUN looks at the instruction after each step; one on the very first
  // instruction is seen here.
  if (data->codeSize >= INSTRUCTION_SIZE && (vm_->codeBase[5] & BREAK_FLAG)) {
    reportStop(breakpointAt(lineAhead(*vm_)) ? breakpointAt(lineAhead(*vm_))->number : 0);
    return;
  }
  resume(Goal::CONTINUE);
}

void Debugger::resume(Goal goal, uint16_t frameFp) {
  goal_ = goal;
  goalFp_ = frameFp ? frameFp : vm_->fp;
  hitBreakpoint_ = 0;
  paused_ = false;
  interrupted_ = false;
  returned_ = false;
  VMDATA* data = loadedModuleData(program_, 0);
  // Every statement is offered, so that Ctrl-C can pause a run that goes on.
  data->singleStep = 1;
  clearInterrupt();
  installInterruptHandler();
  short code = goal == Goal::FINISH ? runUntilReturn() : vm_->RUN();
  removeInterruptHandler();
  // The machine stops: the files get what the channels hold back, so that
  // the user can look at them.
  short flushed = vm_->files ? vm_->files->FLUSHALL() : 0;
  if (code == 0 && !paused_ && flushed != 0) code = flushed;
  std::fflush(stdout);
  if (paused_) {
    if (interrupted_) std::printf("Interrupted.\n");
    if (returned_) reportReturn();
    reportStop(hitBreakpoint_);
    return;
  }
  if (code != 0 && code != ERR_STOP && vm_->ISRUNNING() && code < FIRST_FATAL_ERROR) {
    state_ = State::STOPPED_BY_ERROR;
    selected_ = 0;
    errorCode_ = code;
    errorLine_ = uint16_t(vm_->GETERL());
    std::string text = consoleMessageText(code, VM::GETERRTEXT());
    std::printf("Program stopped by error %d at line %d%s%s\n", code, errorLine_,
                text.empty() ? "" : ": ", text.c_str());
    showLine(errorLine_);
    listNext_ = errorLine_ + 1;
    exitCode_ = EXIT_RUN_ERROR;
    return;
  }
  if (code != 0 && code != ERR_STOP) {
    // A fatal error: the machine cannot go on.
    std::string text = consoleMessageText(code, VM::GETERRTEXT());
    int line = uint16_t(vm_->GETERL());
    endProgram();
    std::printf("Program ended by error %d at line %d%s%s\n", code, line, text.empty() ? "" : ": ",
                text.c_str());
    showLine(line);
    exitCode_ = EXIT_RUN_ERROR;
    return;
  }
  endProgram();
  std::puts("Program ended.");
  exitCode_ = EXIT_OK;
}

short Debugger::runUntilReturn() {
  // Instruction by instruction, so that the stop comes right after the
  // return, with a FUNCTION's value still in the accumulator.
  unsigned count = 0;
  while (vm_->ISRUNNING()) {
    if ((++count & 31) == 0) application_.processPendingMessages();
    short code = vm_->STEP();
    if (code != 0) return code;
    if (!vm_->ISRUNNING()) break;
    if (vm_->fp > goalFp_) {
      returned_ = paused_ = true;
      return 0;
    }
    if (uint32_t(vm_->pc) + INSTRUCTION_SIZE <= vm_->image->codeSize &&
        (vm_->codeBase[vm_->pc + 5] & BREAK_FLAG)) {
      const Breakpoint* b = breakpointAt(lineAhead(*vm_));
      hitBreakpoint_ = b ? b->number : 0;
      paused_ = true;
      return 0;
    }
    if (interruptRequested()) {
      interrupted_ = paused_ = true;
      return 0;
    }
  }
  vm_->running = 1;  // ended normally, as RUN leaves it
  return 0;
}

void Debugger::reportReturn() {
  std::string name = finishing_ ? shownName(Frame{finishing_, 0, 0, 0, 0}) : "?";
  std::printf("Returned from %s", name.c_str());
  bool function = finishing_ && recordByte(finishing_, REC_PROC_RESULT) != DT_VOID;
  if (function) {
    std::string value = vm_->accType == DT_STRING
                            ? formatString(std::string_view(vm_->acc.string.chars(),
                                                            size_t(vm_->acc.string.length())))
                            : formatNumber(vm_->acc.number);
    std::printf(" with %s", value.c_str());
  }
  std::printf(".\n");
  lastProcedure_.clear();  // announce where the program is now
}

void Debugger::endProgram() {
  if (vm_) {
    delete vm_;  // shows the screen text still gathered
    vm_ = nullptr;
    std::fflush(stdout);
  }
  if (program_) {
    unloadProgram(program_);
    program_ = nullptr;
  }
  state_ = State::ENDED;
}

unsigned char Debugger::Notify(short reason, short) {
  if (reason == NOTIFY_BREAKPOINT) {
    const Breakpoint* b = breakpointAt(lineAhead(*vm_));
    hitBreakpoint_ = b ? b->number : 0;
    paused_ = true;
    return 0;
  }
  bool stop = false;
  switch (goal_) {
    case Goal::CONTINUE:
      stop = interruptRequested();
      interrupted_ = stop;
      break;
    case Goal::STEP:
      stop = true;
      break;
    case Goal::NEXT:
      stop = vm_->fp >= goalFp_;
      break;
    case Goal::FINISH:  // runs by runUntilReturn, not through RUN
      break;
  }
  // The program's closing END has no line of its own: nothing to stop at.
  if (stop && isClosingEnd()) stop = false;
  if (stop) paused_ = true;
  return stop ? 0 : 1;
}

bool Debugger::isClosingEnd() const {
  const VMDATA* data = vm_->image;
  if (uint32_t(vm_->pc) + 2 * INSTRUCTION_SIZE <= data->codeSize) return false;
  return vm_->codeBase[vm_->pc + 4] == OP_END;
}

int Debugger::stopLine() const {
  if (state_ == State::STOPPED_BY_ERROR) return errorLine_;
  return vm_ ? lineAhead(*vm_) : 0;
}

std::vector<Frame> Debugger::frames() const {
  if (!vm_) return {};
  return walkFrames(*vm_, view(), stopLine());
}

std::string Debugger::shownName(const Frame& frame) {
  if (!program_) return frameName(view(), frame);
  return writtenProcedureName(view(), *loadedModuleData(program_, 0), frame, reporter_.places(),
                              [this](const std::string& file, int line, std::string& text) {
                                SourceLines& lines =
                                    file.empty() ? lines_ : reporter_.linesOf(file);
                                return lines.line(line, text);
                              });
}

void Debugger::reportStop(int breakpoint) {
  state_ = State::PAUSED;
  selected_ = 0;
  int line = stopLine();
  std::vector<Frame> stack = frames();
  std::string where = stack.empty() ? "main program" : shownName(stack.front());
  if (breakpoint)
    std::printf("Breakpoint %d, line %d in %s\n", breakpoint, line, where.c_str());
  else if (where != lastProcedure_ || stack.size() != lastDepth_)
    std::printf("%s, line %d\n", where.c_str(), line);
  lastProcedure_ = where;
  lastDepth_ = stack.size();
  showLine(line);
  listNext_ = line + 1;
}

void Debugger::showLine(int line) {
  std::string text;
  if (lines_.line(line, text))
    std::printf("%d\t%s\n", line, text.c_str());
  else if (line > 0)
    std::printf("%d\n", line);
}

void Debugger::listAround(int line) {
  int first = line - LIST_BEFORE < 1 ? 1 : line - LIST_BEFORE;
  listFrom(first, line);
}

void Debugger::listFrom(int first, int asked) {
  int count = lines_.count();
  if (asked > count) {
    std::printf("Line %d is past the end of %s (%d lines).\n", asked, source_.c_str(), count);
    return;
  }
  int last = first + LIST_LINES - 1;
  for (int l = first; l <= last && l <= count; ++l) showLine(l);
  listNext_ = last + 1;
}

bool Debugger::requireStopped() {
  if (state_ == State::PAUSED) return true;
  if (state_ == State::STOPPED_BY_ERROR) {
    // The error ends the program, as it would without the debugger; the
    // screen text still gathered comes first, as it was printed first.
    endProgram();
    std::printf("The program ended with error %d.\n", errorCode_);
    exitCode_ = EXIT_RUN_ERROR;
    return false;
  }
  std::puts("The program is not running; 'run' starts it.");
  return false;
}

int Debugger::procedureLine(const std::string& name) const {
  const MODULEVIEW& v = view();
  for (const unsigned char* r = v.findRecord(REC_PROCEDURE, REC_LOCAL_PROCEDURE); r;
       r = v.findRecord(REC_PROCEDURE, REC_LOCAL_PROCEDURE, ANY_OWNER, r)) {
    Frame frame{r, 0, 0, 0, 0};
    if (!sameName(frameName(v, frame).c_str(), name.c_str())) continue;
    const VMDATA* data = loadedModuleData(const_cast<LoadedProgram*>(program_), 0);
    const unsigned char* code = corekit::farResolve(data->code, data->codeSize);
    if (!code) return 0;
    // The first LINE instruction of the body.
    uint32_t at = walkInstructions(code, data->codeSize, recordWord(r, REC_FIELD8),
                                   [&](uint32_t a) { return code[a + 4] == OP_LINE; });
    if (at < data->codeSize) return decodeInstruction(code + at).operandA;
  }
  return 0;
}

int Debugger::labelledLine(int label) {
  int count = lines_.count();
  std::string text;
  for (int l = 1; l <= count; ++l) {
    if (!lines_.line(l, text)) break;
    // A run of digits at the start of a line is its label, whatever follows.
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[at]))) continue;
    size_t end = text.find_first_not_of("0123456789", at);
    std::string digits = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (digits.size() <= 5 && std::stoi(digits) == label) return l;
  }
  return 0;
}

int Debugger::sourceLineOf(int line, int& label) {
  int labelled = labelledLine(line);
  label = labelled ? line : 0;
  return labelled ? labelled : line;
}

void Debugger::cmdBreak(const std::string& args) {
  if (!program_ && !load()) return;
  int line, label = 0;
  if (!args.empty() && std::isalpha(static_cast<unsigned char>(args[0]))) {
    line = procedureLine(args);
    if (line == 0) {
      std::printf("No procedure %s with a line to stop at.\n", args.c_str());
      return;
    }
  } else if (!parseLine(args, line)) {
    std::puts("Usage: break LINE, or break PROCEDURE");
    return;
  } else {
    line = sourceLineOf(line, label);
  }
  int at = codeLineFrom(line);
  if (at == 0 && codeLineFrom(1) == 0) {
    std::puts("The program has no line numbers (--no-line-numbers); breakpoints need them.");
    return;
  }
  if (at == 0) {
    std::printf("No statement at line %d or after it.\n", line);
    return;
  }
  if (const Breakpoint* b = breakpointAt(at)) {
    std::printf("Breakpoint %d is already at line %d.\n", b->number, at);
    return;
  }
  breakpoints_.push_back({nextBreakpoint_++, at});
  if (vm_) vm_->SETBP(short(at));
  if (label)
    std::printf("Breakpoint %d at line %d (label %d)\n", breakpoints_.back().number, at, label);
  else
    std::printf("Breakpoint %d at line %d\n", breakpoints_.back().number, at);
}

void Debugger::cmdDelete(const std::string& args) {
  if (args.empty()) {
    breakpoints_.clear();
    if (vm_) vm_->CLEARALLBP();
    std::puts("Deleted all breakpoints.");
    return;
  }
  int line, label;
  if (!parseLine(args, line)) {
    std::puts("Usage: delete [LINE]");
    return;
  }
  line = sourceLineOf(line, label);
  // A labelled line's breakpoint is at the statement break found for it.
  if (label && program_ && codeLineFrom(line)) line = codeLineFrom(line);
  for (auto it = breakpoints_.begin(); it != breakpoints_.end(); ++it) {
    if (it->line != line) continue;
    if (label)
      std::printf("Deleted breakpoint %d at line %d (label %d).\n", it->number, line, label);
    else
      std::printf("Deleted breakpoint %d at line %d.\n", it->number, line);
    breakpoints_.erase(it);
    if (vm_) vm_->CLEARBP(short(line));
    return;
  }
  std::printf("No breakpoint at line %d.\n", line);
}

void Debugger::cmdPrint(const std::string& args) {
  if (args.empty()) {
    std::puts("Usage: print NAME");
    return;
  }
  Frame frame;
  if (!selectedFrame(frame)) return;
  ValuePlace place;
  std::string problem;
  if (!findPlace(*vm_, view(), frame, args, place, problem)) {
    std::printf("Cannot print %s: %s.\n", args.c_str(), problem.c_str());
    return;
  }
  std::printf("%s = %s\n", args.c_str(), formatValue(view(), place).c_str());
}

void Debugger::cmdSet(const std::string& args) {
  size_t equals = args.find('=');
  if (equals == std::string::npos) {
    std::puts("Usage: set NAME = VALUE");
    return;
  }
  Frame frame;
  if (!selectedFrame(frame)) return;
  std::string name = trim(args.substr(0, equals));
  ValuePlace place;
  std::string problem;
  if (!findPlace(*vm_, view(), frame, name, place, problem) ||
      !assignValue(place, args.substr(equals + 1), problem)) {
    std::printf("Cannot set %s: %s.\n", name.c_str(), problem.c_str());
    return;
  }
  std::printf("%s = %s\n", name.c_str(), formatValue(view(), place).c_str());
}

bool Debugger::selectedFrame(Frame& frame) {
  if (!vm_ || state_ == State::ENDED || state_ == State::NOT_STARTED) {
    std::puts("The program is not running; 'run' starts it.");
    return false;
  }
  std::vector<Frame> stack = frames();
  if (selected_ >= stack.size()) selected_ = stack.size() - 1;
  frame = stack[selected_];
  return true;
}

void Debugger::cmdFrame(const std::string& word, const std::string& args) {
  Frame frame;
  if (!selectedFrame(frame)) return;
  size_t count = frames().size();
  size_t wanted = selected_;
  if (word == "up") {
    if (selected_ + 1 >= count) {
      std::puts("The main program has no caller.");
      return;
    }
    wanted = selected_ + 1;
  } else if (word == "down") {
    if (selected_ == 0) {
      std::puts("This is the innermost frame.");
      return;
    }
    wanted = selected_ - 1;
  } else if (!args.empty()) {
    int n;
    if (args.find_first_not_of("0123456789") != std::string::npos || args.size() > 4 ||
        (n = std::stoi(args)) >= int(count)) {
      std::printf("No frame %s; 'where' lists them.\n", args.c_str());
      return;
    }
    wanted = size_t(n);
  }
  selected_ = wanted;
  selectedFrame(frame);
  std::printf("#%zu  %s, line %d\n", selected_, shownName(frame).c_str(), frame.line);
  showLine(frame.line);
}

void Debugger::cmdWhere() {
  if (!vm_ || state_ == State::ENDED || state_ == State::NOT_STARTED) {
    std::puts("The program is not running.");
    return;
  }
  std::vector<Frame> stack = frames();
  for (size_t i = 0; i < stack.size(); ++i)
    std::printf("#%zu  %s, line %d\n", i, shownName(stack[i]).c_str(), stack[i].line);
}

void Debugger::cmdList(const std::string& args) {
  int line;
  if (args.empty()) {
    if (listNext_ == 0) listNext_ = 1;  // from the top before anything was shown
    // A bare list after a stop shows the lines around the stop.
    if (state_ != State::NOT_STARTED && listNext_ == stopLine() + 1)
      listAround(stopLine());
    else
      listFrom(listNext_, listNext_);
    return;
  }
  if (!parseLine(args, line)) {
    std::puts("Usage: list [LINE]");
    return;
  }
  int label;
  listAround(sourceLineOf(line, label));
}

const char* const HELP =
    "break LINE        stop before the statement at LINE (or the next line with one);\n"
    "                  in a numbered program, at the line labelled LINE\n"
    "break PROCEDURE   stop at the first statement of a SUB or FUNCTION\n"
    "delete [LINE]     remove the breakpoint at LINE, or all of them\n"
    "run               start the program (again, from its beginning)\n"
    "continue          go on to the next breakpoint or the end\n"
    "step              go to the next statement, into procedures\n"
    "next              go to the next statement, over calls\n"
    "finish            go on until the current procedure has returned\n"
    "print NAME        show a variable: X, S$, A(3), R.X, A(I).X\n"
    "set NAME = VALUE  change a variable (strings in double quotes)\n"
    "where             the procedure and line of each frame\n"
    "frame N, up, down choose the frame that print and set look at\n"
    "list [LINE]       the source around the current line (or LINE)\n"
    "quit              end the program and the debugger\n";

bool Debugger::execute(const std::string& text) {
  std::string line = trim(text);
  if (line.empty() || line[0] == '#') return true;
  size_t space = line.find_first_of(" \t");
  std::string word = line.substr(0, space);
  std::string args = space == std::string::npos ? "" : trim(line.substr(space));
  for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (word == "quit" || word == "q") return false;
  if (word == "break" || word == "b") {
    cmdBreak(args);
  } else if (word == "delete" || word == "d") {
    cmdDelete(args);
  } else if (word == "run" || word == "r") {
    start();
  } else if (word == "continue" || word == "c") {
    if (requireStopped()) resume(Goal::CONTINUE);
  } else if (word == "step" || word == "s") {
    if (requireStopped()) resume(Goal::STEP);
  } else if (word == "next" || word == "n") {
    if (requireStopped()) resume(Goal::NEXT);
  } else if (word == "finish") {
    if (!requireStopped()) return true;
    Frame frame;
    selectedFrame(frame);
    if (!frame.procedure)
      std::puts("'finish' needs a procedure; the frame is the main program.");
    else {
      finishing_ = frame.procedure;
      resume(Goal::FINISH, frame.fp);  // until the selected frame has returned
    }
  } else if (word == "print" || word == "p") {
    cmdPrint(args);
  } else if (word == "set") {
    cmdSet(args.rfind("var ", 0) == 0 ? trim(args.substr(4)) : args);
  } else if (word == "frame" || word == "f" || word == "up" || word == "down") {
    cmdFrame(word == "f" ? "frame" : word, args);
  } else if (word == "where" || word == "bt" || word == "backtrace") {
    cmdWhere();
  } else if (word == "list" || word == "l") {
    cmdList(args);
  } else if (word == "help" || word == "h") {
    std::fputs(HELP, stdout);
  } else {
    std::printf("Unknown command '%s'; 'help' lists the commands.\n", word.c_str());
  }
  std::fflush(stdout);
  return true;
}

void Debugger::commandLoop(std::istream* script) {
  std::string last;
  for (;;) {
    std::string line;
    if (script) {
      if (!std::getline(*script, line)) break;
      std::printf("(mirel) %s\n", trim(line).c_str());
    } else if (!console_.host().readConsoleLine("(mirel) ", line)) {
      break;
    } else if (trim(line).empty()) {
      line = last;  // Enter repeats the last command, as in gdb
    }
    last = line;
    if (!execute(line)) break;
  }
  std::fflush(stdout);
}

}  // namespace

int debugImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
               const std::string& commandsFile, DiagnosticReporter& reporter) {
  std::unique_ptr<std::ifstream> script;
  if (!commandsFile.empty()) {
    script = std::make_unique<std::ifstream>(commandsFile);
    if (!*script) {
      std::fprintf(stderr, "mirel: cannot open '%s': %s\n", commandsFile.c_str(),
                   std::strerror(errno));
      return EXIT_USAGE;
    }
  }
  Debugger debugger(image, source, options, reporter);
  if (!openRunDocument(debugger.documents(), options)) return EXIT_COMPILE_FAILED;
  if (!debugger.load()) return EXIT_LOAD_FAILED;
  debugger.commandLoop(script.get());
  int documentsCode =
      finishRunDocuments(debugger.documents(), options, debugger.exitCode() == EXIT_OK);
  return debugger.exitCode() != EXIT_OK ? debugger.exitCode() : documentsCode;
}

}  // namespace mirel::host
