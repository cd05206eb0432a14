// The C interface's program handle: compiling, module files, callbacks,
// loading, running, stopping and the last failure.
#include <cstring>

#include "common/error_codes.h"
#include "compiler/modulefile/module_file.h"
#include "host/embed/api_state.h"
#include "host/embed/compile_program.h"
#include "host/embed/message_text.h"
#include "host/embed/program_file.h"
#include "host/loader/program_link.h"
#include "platform/charset.h"
#include "runtime/library/vmiosys.h"
#include "runtime/vm/vm.h"

mirel_program::~mirel_program() {
  // The loaded program was linked from the image, so it is released before the image is.
  mirel::unloadProgram(loaded);
  if (image) mirel::destroyProgramImage(image);
}

namespace mirel::embed {

std::string toEngine(std::string_view text) {
  corekit::CoreString engine;
  // Text that cannot be converted is passed on byte for byte, not refused.
  if (!corekit::consoleTextToSystem(text, engine)) return std::string(text);
  return std::string(engine.chars(), engine.length());
}

// Successes pass through here as well: code 0 empties the text, so no earlier failure lingers.
// Returning the code lets callers record and return in one statement.
int fail(mirel_program& program, int code, const char* argument, int line) {
  program.errorCode = code;
  program.errorLine = line;
  program.errorText = code ? host::consoleMessageText(code, argument) : "";
  return code;
}

int confine(mirel_program& program, host::Sandbox& sandbox) {
  std::string problem;
  // No sandbox folder means nothing to enter. The caller owns `sandbox` and keeps it for the whole
  // load or run.
  if (program.sandbox.empty() || sandbox.enter(program.sandbox, problem)) return 0;
  fail(program, ERR_PATH_NOT_FOUND);
  // Replaces the general message that fail has just set with the particular reason.
  program.errorText = problem;
  return ERR_PATH_NOT_FOUND;
}

int loadAfresh(mirel_program& program) {
  // The data of a program that runs stays until the run is over.
  if (engineBusy()) return fail(program, ERR_ILLEGAL_CALL);
  // In a sandbox the loader refuses native libraries.
  host::Sandbox sandbox;
  if (int code = confine(program, sandbox)) return code;
  // The old data goes only after the busy and sandbox checks, so a refusal there keeps it. If
  // linking fails, nothing is loaded and the next run tries again.
  unloadProgram(program.loaded);
  program.loaded = nullptr;
  // Marks the data as fresh, which lets the next mirel_run use it without loading again.
  program.ran = false;
  LoadError error{};
  std::string where;
  const char* source = program.image->sourceName ? program.image->sourceName : "";
  program.loaded = host::linkProgram(program.image, source, &program.link, "", error, where);
  if (!program.loaded) {
    fail(program, error.code, error.argument);
    if (error.reason) program.errorText += std::string(" (") + error.reason + ")";
    return error.code;
  }
  return fail(program, 0);
}

// Keeps data that is already loaded, with the values earlier runs left in it, and clears the last
// error.
int ensureLoaded(mirel_program& program) {
  return program.loaded ? fail(program, 0) : loadAfresh(program);
}

void useTextFiles(VM& vm, const mirel_program& program) {
  if (vm.files) vm.files->textFiles = program.utf8TextFiles ? TextFiles::UTF8 : TextFiles::ORIGINAL;
}

namespace {

// Carries the application's callback and its context through the single context pointer that the
// compiler hands back.
struct DiagnosticTarget {
  mirel_diagnostic_fn report;
  void* context;
};

void reportDiagnostic(void* context, const CompileDiagnostic& d) {
  auto* target = static_cast<DiagnosticTarget*>(context);
  if (!target->report) return;
  std::string text = host::consoleMessageText(d.code, d.argument);
  // The text is a local string, so the callback must copy it if it wants to keep it.
  target->report(target->context, d.code, d.line, d.column, text.c_str());
}

// Takes over the image: it ends up in the new handle or, when there is no memory for one, is
// destroyed here. A null image, from a failed compilation, gives a null handle.
mirel_program* adopt(PROGRAMIMAGE* image) {
  if (!image) return nullptr;
  auto* program = new (std::nothrow) mirel_program;
  if (!program) {
    destroyProgramImage(image);
    return nullptr;
  }
  program->image = image;
  return program;
}

mirel_program* compileText(const char* name, const char* engineText, mirel_diagnostic_fn report,
                           void* context) {
  DiagnosticTarget target{report, context};
  return adopt(host::compileProgram(name ? name : "", engineText, host::CompileSettings{},
                                    reportDiagnostic, &target));
}

}  // namespace

}  // namespace mirel::embed

using namespace mirel::embed;

extern "C" {

mirel_program* mirel_compile(const char* name, const char* source, mirel_diagnostic_fn diagnostic,
                             void* context) {
  // UTF-8 source becomes the engine's set, as the compiler does for files.
  corekit::CoreString text;
  const char* given = source ? source : "";
  // Source that does not convert is compiled as given.
  if (!corekit::sourceTextToSystem(given, text)) text.assign(given);
  std::string engineText(text.chars(), text.length());
  return compileText(name, engineText.c_str(), diagnostic, context);
}

mirel_program* mirel_compile_file(const char* path, mirel_diagnostic_fn diagnostic, void* context) {
  // Read once: what was checked is what is compiled.
  std::string bytes;
  std::string refusal = mirel::host::readProgramFile(path ? path : "", true, bytes);
  if (!refusal.empty()) {
    // A refused file has no position in a source, so line and column are 0.
    if (diagnostic) diagnostic(context, int(mirel::ERR_FILE_NOT_FOUND), 0, 0, refusal.c_str());
    return nullptr;
  }
  DiagnosticTarget target{diagnostic, context};
  return adopt(mirel::host::compileProgramBytes(path, bytes, mirel::host::CompileSettings{},
                                                reportDiagnostic, &target));
}

mirel_program* mirel_open_module(const char* path, mirel_diagnostic_fn diagnostic, void* context) {
  std::string name = path ? path : "";
  std::string refusal = mirel::host::checkProgramFile(name, false);
  if (!refusal.empty()) {
    if (diagnostic) diagnostic(context, int(mirel::ERR_FILE_NOT_FOUND), 0, 0, refusal.c_str());
    return nullptr;
  }
  int16_t code = 0;
  mirel::PROGRAMIMAGE* image = mirel::LoadModuleFile(name.c_str(), code);
  if (!image) {
    std::string text = mirel::host::consoleMessageText(code, name.c_str());
    if (diagnostic) diagnostic(context, code, 0, 0, text.c_str());
    return nullptr;
  }
  return adopt(image);
}

int mirel_save(mirel_program* program, const char* path) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  // A null path is passed as an empty one. The outcome, good or bad, becomes the program's last
  // error.
  int16_t code = mirel::SaveModuleFile(*program->image, path ? path : "");
  return fail(*program, code, path);
}

void mirel_close(mirel_program* program) {
  // The run still uses the handle, so it stays valid and has to be closed again after the run.
  if (program && program->active) return;  // from its own callbacks: refused
  delete program;
}

void mirel_set_output(mirel_program* program, mirel_output_fn output, void* context) {
  if (!program) return;
  // The run's sink refers to these callbacks and does not copy them, so a change made from inside
  // a callback shows at the next output.
  program->callbacks.output = output;
  program->callbacks.outputContext = context;
}

void mirel_set_message_box(mirel_program* program, mirel_message_box_fn box, void* context) {
  if (!program) return;
  program->callbacks.messageBox = box;
  program->callbacks.messageBoxContext = context;
}

void mirel_set_input(mirel_program* program, mirel_input_fn input, void* context) {
  if (!program) return;
  program->callbacks.input = input;
  program->callbacks.inputContext = context;
}

void mirel_set_commands(mirel_program* program, mirel_command_fn command, void* context) {
  if (!program) return;
  program->callbacks.command = command;
  program->callbacks.commandContext = context;
}

void mirel_set_text_files(mirel_program* program, int utf8) {
  // Applied when a run sets up its machine; a run already going keeps its setting.
  if (program) program->utf8TextFiles = utf8 != 0;
}

int mirel_set_sandbox(mirel_program* program, const char* folder) {
  if (!program || program->active) return mirel::ERR_ILLEGAL_CALL;
  // Null or empty means no sandbox. The folder is entered at the next load or run, so a bad one is
  // reported there and not here.
  program->sandbox = folder ? folder : "";
  return 0;
}

int mirel_load(mirel_program* program) {
  // Loads again even if a program is loaded, discarding its data.
  return program ? loadAfresh(*program) : int(mirel::ERR_ILLEGAL_CALL);
}

int mirel_run(mirel_program* program) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  if (engineBusy()) return fail(*program, mirel::ERR_ILLEGAL_CALL);
  // Each run starts on fresh data. After mirel_load the first run uses what was loaded and sets
  // `ran`; a second run finds it set and loads again.
  if (program->ran || !program->loaded) {
    if (int code = loadAfresh(*program)) return code;
  }
  // Set before the run starts, so a run that fails or is refused by the sandbox also leads to a
  // new load next time.
  program->ran = true;
  short code;
  int line;
  {
    // Declared before the scope and so destroyed after it: the sandbox is still there while the
    // machine is taken down.
    mirel::host::Sandbox sandbox;
    if (int refused = confine(*program, sandbox)) return refused;
    RunScope scope(program->callbacks, program->stopRequested);
    ActiveProgram active(*program);
    VM& vm = scope.machine(mirel::loadedModuleData(program->loaded, 0));
    useTextFiles(vm, *program);
    code = vm.RUN();
    line = uint16_t(vm.GETERL());
    // A stop is reported only if the program did not end with an error of its own.
    if (scope.stopped() && code == 0) code = mirel::ERR_STOP;
    // The files get what the channels hold back; a program that ended well
    // but whose last bytes cannot be written ends with that error.
    short flushed = vm.files ? vm.files->FLUSHALL() : 0;
    if (code == 0 && flushed != 0) code = flushed;
    // Needs the machine, so it comes before the block closes, and it gets the final code,
    // including a failed flush.
    mirel::finishProgramObjects(program->loaded, vm, code);
  }  // the machine shows the screen text still gathered
  // A normal end or a stop carries no error line or text from the machine; other codes do.
  if (code == 0 || code == mirel::ERR_STOP) return fail(*program, code);
  return fail(*program, code, VM::GETERRTEXT(), line);
}

void mirel_stop(mirel_program* program) {
  // Only raises an atomic flag, so another thread may call it during a run. The message pump picks
  // it up, and the start of a run clears it.
  if (program) program->stopRequested.store(true);
}

int mirel_error_code(const mirel_program* program) { return program ? program->errorCode : 0; }

const char* mirel_error_text(const mirel_program* program) {
  // The pointer belongs to the handle and holds until the next call that records an outcome.
  return program ? program->errorText.c_str() : "";
}

int mirel_error_line(const mirel_program* program) { return program ? program->errorLine : 0; }

const char* mirel_message_text(int code, const char* argument) {
  // Each thread has its own buffer, and the pointer returned is good until that thread's next
  // call.
  thread_local std::string text;
  text = mirel::host::consoleMessageText(code, argument);
  return text.c_str();
}

}  // extern "C"
