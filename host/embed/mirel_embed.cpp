// The embedding interface on top of the compiler, the loader and the
// machine: adapters from the application's Console and CommandHandler to
// the platform's console sink and the machine's HOSTLINK.
#include "host/embed/mirel_embed.h"

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "compiler/modulefile/module_file.h"
#include "host/embed/compile_program.h"
#include "host/embed/message_text.h"
#include "host/embed/program_file.h"
#include "host/embed/sandbox.h"
#include "host/embed/screen_stream.h"
#include "host/inspect/variable_lookup.h"
#include "host/loader/loader.h"
#include "host/loader/program_link.h"
#include "platform/application.h"
#include "platform/charset.h"
#include "runtime/library/vmiosys.h"
#include "runtime/library/vmprint.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

namespace mirel::embed {

namespace {

using corekit::FarPtr;

// Text that can't be converted passes through unchanged, so a message is never lost to its
// character set.
std::string toConsole(std::string_view text) {
  corekit::CoreString shown;
  if (!corekit::systemTextToConsole(text, shown)) return std::string(text);
  return std::string(shown.chars(), shown.length());
}

// The compiler hands back the context it was given, the caller's vector, so diagnostics pile up
// there in the order they are reported.
void addDiagnostic(void* context, const mirel::CompileDiagnostic& d) {
  static_cast<std::vector<Diagnostic>*>(context)->push_back(
      {d.code, d.line, d.column, host::consoleMessageText(d.code, d.argument)});
}

PROGRAMIMAGE* compileWith(const char* name, const char* text, std::vector<Diagnostic>& out) {
  return host::compileProgram(name, text, host::CompileSettings{}, addDiagnostic, &out);
}

// Takes the file's raw bytes, where compileWith takes text that is already in the engine's set.
PROGRAMIMAGE* compileFileBytes(const char* name, std::string_view bytes,
                               std::vector<Diagnostic>& out) {
  return host::compileProgramBytes(name, bytes, host::CompileSettings{}, addDiagnostic, &out);
}

// The arguments of a host command: one far address per parameter letter.
class BlockArguments : public CommandArguments {
 public:
  // A dot in the letters has no address in the block, so it is left out to keep letter i matched
  // with address i. "I.D" becomes "ID", and the D is argument 1, at byte 4.
  BlockArguments(const unsigned char* block, const char* letters) : block_(block) {
    for (const char* l = letters; l && *l; ++l)
      if (*l != '.') letters_ += *l;
  }
  int count() const override { return int(letters_.size()); }
  // An index out of range gives 0, which matches no letter, so number() and text() then return 0
  // and "" without touching the block.
  char type(int i) const override { return inRange(i) ? letters_[size_t(i)] : 0; }
  bool given(int i) const override { return inRange(i) && address(i) != 0; }
  // The letter fixes how many bytes are resolved and how they are read. Other letters and
  // addresses that don't resolve give 0, so given() is the way to tell an omitted argument from a
  // real zero.
  double number(int i) const override {
    switch (type(i)) {
      case 'I':
        if (auto* p = corekit::farResolve(address(i), 2)) return load<int16_t>(p);
        break;
      case 'L':
        if (auto* p = corekit::farResolve(address(i), 4)) return load<int32_t>(p);
        break;
      case 'D':
        if (auto* p = corekit::farResolve(address(i), 8)) return load<double>(p);
        break;
    }
    return 0;
  }
  // The address leads to a string descriptor, not to the characters. Their length comes from the
  // descriptor, and the copy returned is in the console's set.
  std::string text(int i) const override {
    char t = type(i);
    if (t != 'C' && t != 'F') return "";
    auto* p = corekit::farResolve(address(i), sizeof(MRSTRING));
    if (!p) return "";
    const auto* s = reinterpret_cast<const MRSTRING*>(p);
    return toConsole(std::string_view(s->chars(), size_t(s->length())));
  }

 private:
  bool inRange(int i) const { return i >= 0 && size_t(i) < letters_.size(); }
  // Addresses are packed four bytes apart, so argument 2 starts at byte 8. The index isn't checked
  // here: callers must have passed inRange() or found a letter with type() first.
  FarPtr address(int i) const { return load<FarPtr>(block_ + 4 * i); }
  const unsigned char* block_;
  std::string letters_;
};

// Turns a host command of the running program into a call of the application's handler, then
// writes the handler's double back in the width the program expects.
class EmbedHostLink : public HOSTLINK {
 public:
  explicit EmbedHostLink(CommandHandler* handler) : handler_(handler) {}
  unsigned char Notify(short, short) override { return 1; }
  short CallCommand(short command, unsigned char* arguments, const char* letters,
                    short resultLetter, unsigned char* result) override {
    if (!handler_) return 0;
    BlockArguments args(arguments, letters);
    double value = 0;
    int code = handler_->call(command, args, value);
    // A failing command returns before the result is stored, so the program's result keeps its old
    // bytes.
    if (code != 0) return short(code);
    switch (resultLetter) {
      case 'I':
        store<int16_t>(result, int16_t(value));
        break;
      case 'L':
        store<int32_t>(result, int32_t(value));
        break;
      case 'D':
        store<double>(result, value);
        break;
    }
    return 0;
  }

 private:
  CommandHandler* handler_;
};

// Sends one run's screen output, boxes and input to the Console. The stream member remembers what
// was already written, so a box or an input adds only the remainder.
class EmbedSink : public panekit::ConsoleSink {
 public:
  explicit EmbedSink(Console& console) : console_(console) {}
  size_t screenTextGrown(panekit::ScreenTextId id, std::string_view text) override {
    size_t forget = 0;
    write(screen_.grown(id, text, &forget));
    return forget;
  }
  int showMessageBox(const panekit::MessageBoxRequest& request) override {
    // The text has to reach the console before choose() is called, as the box itself passes on
    // only caption, kind and labels.
    showRest(request.screenText, request.text);
    std::vector<std::string> labels;
    // Engine buttons count from 1, so labels[0] is button 1, and the number choose() returns goes
    // back to the engine as it is.
    for (int b = 1; b <= panekit::buttonCount(request.buttons); ++b)
      labels.push_back(toConsole(panekit::buttonLabel(request.buttons, b)));
    return console_.choose(toConsole(request.caption), request.kind, labels);
  }
  bool readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) override {
    showRest(request.screenText, request.text);
    std::string typed;
    if (!console_.readLine(typed)) return false;
    // A typed line that can't be converted is handed over as typed.
    if (!corekit::consoleTextToSystem(typed, line)) line.assign(typed);
    return true;
  }

 private:
  void write(std::string_view engineText) {
    if (!engineText.empty()) console_.write(host::consoleLines(engineText));
  }
  void showRest(panekit::ScreenTextId id, std::string_view text) {
    write(screen_.rest(id, text));
    // The whole text is tested, not the remainder: when its last line was already written with its
    // line end, the remainder is empty and no blank line is added. A prompt such as "Name? " does
    // get one.
    if (!host::endsWithLineEnd(text)) console_.write("\n");
  }
  Console& console_;
  host::ScreenStream screen_;
};

// LPRINT's printer during a run: the console of that run.
Console* g_printerConsole = nullptr;

// The printer callback has no context parameter, so it finds its console through the global. Lines
// that arrive while no run has set it are dropped.
short writePrinterLine(VM&, short, std::string_view line) {
  if (g_printerConsole) g_printerConsole->write(host::consoleLines(line));
  return 0;
}

}  // namespace

// Owns the compiled image for the Program's whole life and the loaded copy of the latest run,
// whose variables stay readable until the next run.
struct Program::State {
  PROGRAMIMAGE* image = nullptr;
  LoadedProgram* loaded = nullptr;
  int errorLine = 0;
  std::string errorText;
  std::string sandbox;
  ~State() {
    // The loaded program was linked from the image, so it goes first.
    unloadProgram(loaded);
    if (image) destroyProgramImage(image);
  }
};

Program::Program(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State.
Program::~Program() = default;

std::unique_ptr<Program> Program::compile(const std::string& name, const std::string& source,
                                          std::vector<Diagnostic>& diagnostics) {
  // UTF-8 text becomes the engine's set, as the compiler does for files.
  corekit::CoreString text;
  if (!corekit::sourceTextToSystem(source, text)) text.assign(source);
  std::string engineText(text.chars(), text.length());
  auto state = std::make_unique<State>();
  state->image = compileWith(name.c_str(), engineText.c_str(), diagnostics);
  if (!state->image) return nullptr;
  return std::unique_ptr<Program>(new Program(std::move(state)));
}

std::unique_ptr<Program> Program::compileFile(const std::string& path,
                                              std::vector<Diagnostic>& diagnostics) {
  std::string bytes;
  std::string refusal = host::readProgramFile(path, true, bytes);
  if (!refusal.empty()) {
    diagnostics.push_back({int(mirel::ERR_FILE_NOT_FOUND), 0, 0, refusal});
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->image = compileFileBytes(path.c_str(), bytes, diagnostics);
  if (!state->image) return nullptr;
  return std::unique_ptr<Program>(new Program(std::move(state)));
}

std::unique_ptr<Program> Program::loadModule(const std::string& path, std::string& problem) {
  // A module is binary, so the check runs without the test for NUL bytes.
  std::string refusal = host::checkProgramFile(path, false);
  if (!refusal.empty()) {
    problem = refusal;
    return nullptr;
  }
  int16_t code = 0;
  auto state = std::make_unique<State>();
  state->image = LoadModuleFile(path.c_str(), code);
  if (!state->image) {
    problem = host::consoleMessageText(code, path.c_str());
    return nullptr;
  }
  return std::unique_ptr<Program>(new Program(std::move(state)));
}

bool Program::saveModule(const std::string& path, std::string& problem) const {
  int16_t code = SaveModuleFile(*state_->image, path.c_str());
  if (code != 0) problem = host::consoleMessageText(code, path.c_str());
  return code == 0;
}

// Links a fresh copy of the image, routes console and printer to this run, executes it, then
// undoes the routing and keeps the data for the read calls.
int Program::run(Console& console, CommandHandler* commands) {
  State& s = *state_;
  unloadProgram(s.loaded);
  s.loaded = nullptr;
  s.errorLine = 0;
  s.errorText.clear();
  // Declared first so that the confinement also covers linking and ends on every return path.
  host::Sandbox sandbox;
  if (!s.sandbox.empty() && !sandbox.enter(s.sandbox, s.errorText)) return ERR_PATH_NOT_FOUND;
  // The loaded program holds a pointer to this local, so it must outlive the machine.
  EmbedHostLink link(commands);
  LoadError error{};
  std::string where;
  const char* source = s.image->sourceName ? s.image->sourceName : "";
  s.loaded = host::linkProgram(s.image, source, &link, "", error, where);
  if (!s.loaded) {
    s.errorText = host::consoleMessageText(error.code, error.argument);
    if (error.reason) s.errorText += std::string(" (") + error.reason + ")";
    return error.code;
  }
  EmbedSink sink(console);
  panekit::ConsoleSink* previous = panekit::consoleSink();
  panekit::setConsoleSink(&sink);
  g_printerConsole = &console;
  library::setPrinterOutput(writePrinterLine);
  short code;
  {
    panekit::APPLICATION application;
    VM vm(&application, loadedModuleData(s.loaded, 0));
    code = vm.RUN();
    s.errorLine = uint16_t(vm.GETERL());
    short flushed = vm.files ? vm.files->FLUSHALL() : 0;
    // A failed flush counts only if the run itself succeeded, so it can't hide the program's own
    // error.
    if (code == 0 && flushed != 0) code = flushed;
    finishProgramObjects(s.loaded, vm, code);
  }  // the machine shows the screen text still gathered
  library::setPrinterOutput(nullptr);
  g_printerConsole = nullptr;
  panekit::setConsoleSink(previous);
  // The host link dies here; the program's data stays for readNumber/readText.
  loadedModuleData(s.loaded, 0)->hostLink = nullptr;
  // STOP counts as a normal end, so the line taken from the machine is cleared.
  if (code == 0 || code == ERR_STOP) {
    s.errorLine = 0;
    return 0;
  }
  s.errorText = host::consoleMessageText(code, VM::GETERRTEXT());
  return code;
}

// Takes effect at the next run; an empty folder means no confinement.
void Program::setSandbox(const std::string& folder) { state_->sandbox = folder; }

int Program::errorLine() const { return state_->errorLine; }
const std::string& Program::errorText() const { return state_->errorText; }

// Looks in module 0 of the last run. It is false before a run, after one that failed to link, and
// for a name or value that gives no number.
bool Program::readNumber(const std::string& name, double& value) const {
  if (!state_->loaded) return false;
  host::ValuePlace place;
  std::string problem;
  return host::findModulePlace(*loadedModuleData(state_->loaded, 0),
                               *loadedModuleView(state_->loaded, 0), name, place, problem) &&
         host::placeNumber(place, value);
}

bool Program::readText(const std::string& name, std::string& value) const {
  if (!state_->loaded) return false;
  host::ValuePlace place;
  std::string problem;
  return host::findModulePlace(*loadedModuleData(state_->loaded, 0),
                               *loadedModuleView(state_->loaded, 0), name, place, problem) &&
         host::placeText(place, value);
}

}  // namespace mirel::embed
