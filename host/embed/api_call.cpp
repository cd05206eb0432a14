// The C interface's calls of a program's SUBs and FUNCTIONs by name, as the
// compiled code calls them: one 4-byte far address per by-reference
// parameter (BASIC order: the first lowest; with BYVAL parameters the
// PASCAL order, the last lowest, a by-value one as its value), a frame
// whose return address 0 stops the machine at the procedure's RET, and
// the result in the accumulator.
#include <cmath>
#include <cstring>
#include <vector>

#include "common/datatype.h"
#include "common/decorated_name.h"
#include "common/memory_access.h"
#include "host/embed/api_state.h"
#include "host/inspect/procedures.h"
#include "runtime/library/vmiosys.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

using namespace mirel::embed;
using mirel::host::Parameter;
using mirel::host::Passing;

namespace {

bool isNumberLetter(char letter) { return std::strchr("ILSD", letter) != nullptr; }
bool isTextLetter(char letter) { return letter == 'C' || letter == 'F'; }

// An argument made ready for the call: a number in range, or engine text.
struct Argument {
  double number = 0;
  std::string text;
  corekit::FarPtr cell = 0;  // where a by-reference argument lives during the call
  bool given = false;
};

// Checks one argument against its parameter; 0 or the code.
int prepare(const Parameter& p, const mirel_value& value, Argument& a) {
  a.given = true;
  if (isNumberLetter(p.letter)) {
    if (value.type != MIREL_NUMBER) return mirel::ERR_TYPE_MISMATCH;
    a.number = value.number;
    double rounded = std::nearbyint(value.number);
    if (p.letter == 'I' && !(rounded >= mirel::INTEGER_LOWEST && rounded <= mirel::INTEGER_HIGHEST))
      return mirel::ERR_OVERFLOW;
    if (p.letter == 'L' && !(rounded >= mirel::LONG_LOWEST && rounded <= mirel::LONG_HIGHEST))
      return mirel::ERR_OVERFLOW;
    if (p.letter == 'I' || p.letter == 'L') a.number = rounded;
    return 0;
  }
  if (isTextLetter(p.letter)) {
    if (value.type != MIREL_TEXT) return mirel::ERR_TYPE_MISMATCH;
    a.text = toEngine(value.text ? value.text : "");
    if (a.text.size() > MRSTRING::MAXLEN) return mirel::ERR_OVERFLOW;
    return 0;
  }
  return mirel::ERR_TYPE_MISMATCH;  // arrays, records, pointers
}

// The bytes of a value of the parameter's type at `place` (`size` bytes,
// zeroed): numbers by their letter, a string as an MRSTRING owning a copy,
// a fixed-length string padded with blanks.
void storeValue(const Parameter& p, const Argument& a, unsigned char* place, uint16_t size) {
  switch (p.letter) {
    case 'I':
      mirel::store<int16_t>(place, int16_t(a.number));
      break;
    case 'L':
      mirel::store<int32_t>(place, int32_t(a.number));
      break;
    case 'S':
    case 'D':
      if (size >= 8)
        mirel::store<double>(place, a.number);
      else
        mirel::store<float>(place, float(a.number));
      break;
    case 'F':
      if (p.passing == Passing::BY_REFERENCE) {
        std::memset(place, ' ', size);
        std::memcpy(place, a.text.data(), std::min<size_t>(a.text.size(), size));
        break;
      }
      [[fallthrough]];  // by value a fixed-length string is a string
    case 'C': {
      auto* s = reinterpret_cast<MRSTRING*>(place);
      *s = MRSTRING{0, 0};
      if (!a.text.empty()) s->COPYNATIVE(a.text.data(), short(a.text.size()));
      break;
    }
  }
}

uint16_t valueSize(const Parameter& p) {
  switch (p.letter) {
    case 'I':
      return 2;
    case 'L':
      return 4;
    case 'C':
      return sizeof(MRSTRING);
    case 'F':
      return p.passing == Passing::BY_REFERENCE ? p.size : uint16_t(sizeof(MRSTRING));
    default:
      return p.size >= 8 || p.size == 0 ? 8 : p.size;
  }
}

// Gives back the cells of by-reference arguments (and their strings).
void releaseCells(const std::vector<Parameter>& parameters, std::vector<Argument>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    corekit::FarPtr cell = arguments[i].cell;
    if (!cell) continue;
    if (parameters[i].letter == 'C')
      if (auto* s = corekit::farResolve(cell, sizeof(MRSTRING)))
        reinterpret_cast<MRSTRING*>(s)->DELETE();
    corekit::farFree(cell);
    arguments[i].cell = 0;
  }
}

// Pushes the arguments and the frame of a call of `entry` on a fresh
// machine; 0 or the code.
int enter(VM& vm, uint16_t paramBytes, uint16_t entry, const std::vector<Parameter>& parameters,
          std::vector<Argument>& arguments) {
  if (!vm.stackBase || vm.sp < paramBytes + mirel::FRAME_RECORD_SIZE)
    return mirel::ERR_STACK_OVERFLOW;
  vm.fp = 0;
  vm.sp = uint16_t(vm.sp - paramBytes);
  vm.stackTop = vm.stackBase + vm.sp;
  std::memset(vm.stackTop, 0, paramBytes);
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& p = parameters[i];
    Argument& a = arguments[i];
    uint16_t size = valueSize(p);
    if (p.passing == Passing::BY_VALUE) {
      if (uint32_t(p.slot) + size > paramBytes) return mirel::ERR_INTERNAL;
      storeValue(p, a, vm.stackTop + p.slot, size);
      // The procedure releases a string passed by value; should it not get
      // there, the machine does.
      if (p.letter == 'C' || p.letter == 'F') vm.noteStackString(vm.stackTop + p.slot);
      continue;
    }
    if (uint32_t(p.slot) + 4 > paramBytes) return mirel::ERR_INTERNAL;
    if (!a.given) continue;  // an optional argument left out: a null address
    a.cell = corekit::farAllocZero(size);
    unsigned char* cell = a.cell ? corekit::farResolve(a.cell, size) : nullptr;
    if (!cell) return mirel::ERR_OUT_OF_MEMORY;
    storeValue(p, a, cell, size);
    mirel::store<corekit::FarPtr>(vm.stackTop + p.slot, a.cell);
  }
  if (!vm.FRAME()) return ERRCODE ? ERRCODE : int(mirel::ERR_STACK_OVERFLOW);
  vm.pc = entry;
  vm.ip = vm.codeBase ? vm.codeBase + entry : nullptr;
  return 0;
}

}  // namespace

extern "C" int mirel_call(mirel_program* program, const char* name, const mirel_value* arguments,
                          int count, mirel_value* result) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  if (result) *result = mirel_value{MIREL_NONE, 0, nullptr};
  if (engineBusy()) return fail(*program, mirel::ERR_ILLEGAL_CALL);
  if (int code = ensureLoaded(*program)) return code;
  std::string wanted = name ? name : "";
  const mirel::MODULEVIEW& view = *mirel::loadedModuleView(program->loaded, 0);
  const unsigned char* procedure = mirel::host::findProcedure(view, wanted);
  if (!procedure) return fail(*program, mirel::ERR_PROCEDURE_NOT_FOUND, wanted.c_str());
  std::vector<Parameter> parameters;
  if (!mirel::host::procedureParameters(view, procedure, parameters))
    return fail(*program, mirel::ERR_BAD_MODULE, wanted.c_str());
  int required = 0;
  for (const Parameter& p : parameters)
    if (!p.optional) ++required;
  if (count < required || count > int(parameters.size()) || (count > 0 && !arguments))
    return fail(*program, mirel::ERR_PARAMETER_LIST, wanted.c_str());
  std::vector<Argument> prepared(parameters.size());
  for (int i = 0; i < count; ++i)
    if (int code = prepare(parameters[size_t(i)], arguments[i], prepared[size_t(i)]))
      return fail(*program, code, wanted.c_str());
  for (size_t i = size_t(count); i < parameters.size(); ++i)
    if (parameters[i].passing == Passing::BY_VALUE)
      return fail(*program, mirel::ERR_PARAMETER_LIST, wanted.c_str());

  mirel::DecoratedName decorated =
      mirel::parseDecoratedName(view.nameOf(mirel::recordSerial(procedure)));
  uint16_t paramBytes = mirel::recordWord(procedure, mirel::REC_PROC_PARAM_BYTES);
  uint16_t entry = mirel::recordWord(procedure, mirel::REC_PROC_ADDRESS);
  short code;
  int line = 0;
  {
    mirel::host::Sandbox sandbox;
    if (int refused = confine(*program, sandbox)) return refused;
    RunScope scope(program->callbacks, program->stopRequested);
    ActiveProgram active(*program);
    mirel::VMDATA* data = mirel::loadedModuleData(program->loaded, 0);
    VM& vm = scope.machine(data);
    useTextFiles(vm, *program);
    code = short(enter(vm, paramBytes, entry, parameters, prepared));
    if (code == 0) code = vm.RUN();
    line = uint16_t(vm.GETERL());
    short flushed = vm.files ? vm.files->FLUSHALL() : 0;
    if (code == 0 && flushed != 0) code = flushed;
    // STOP, a cancelled input and mirel_stop end the machine quietly; the
    // procedure has returned only when its RET took the frame and the
    // arguments off the stack.
    if (code == 0 && (scope.stopped() || vm.sp != data->stackSize)) code = mirel::ERR_STOP;
    if (code == 0 && decorated.result != 'V') {
      if (vm.accType == DT_STRING) {
        program->textResult = mirel::host::engineToConsole(
            std::string_view(vm.acc.string.chars(), size_t(vm.acc.string.length())));
        if (result) *result = mirel_value{MIREL_TEXT, 0, program->textResult.c_str()};
      } else if (result) {
        *result = mirel_value{MIREL_NUMBER, vm.acc.number, nullptr};
      }
    }
    vm.accReleaseString();
    mirel::finishProgramObjects(program->loaded, vm, code);
    scope.endMachine();  // it shows the screen text still gathered
    releaseCells(parameters, prepared);
  }
  if (code == 0 || code == mirel::ERR_STOP) return fail(*program, code);
  return fail(*program, code, VM::GETERRTEXT(), line);
}
