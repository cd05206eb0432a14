/*
 * Compiles a BASIC source, loads the image as a one-module program, runs it on a machine and
 * afterwards converts module variables to C++ values. The machine lives only inside run(), while
 * the loaded program stays until the destructor, so read() works on the data area the run left
 * behind. Module index 0 is therefore the same module in both methods.
 */
#include "tests/statements/program_runner.h"

#include <cstring>

#include "common/memory_access.h"
#include "host/inspect/module_variables.h"
#include "platform/application.h"
#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

namespace mirel::test {

ProgramRunner::~ProgramRunner() { unloadProgram(program_); }

bool ProgramRunner::run(const std::string& source, std::string& why) {
  PROGRAMIMAGE* image = harness_.compile(source);
  if (image == nullptr) {
    why = "compilation failed:";
    for (const Diagnostic& d : harness_.diagnostics()) {
      why += " " + std::to_string(d.code) + "(" + d.argument + ")@" + std::to_string(d.line) + ":" +
             std::to_string(d.column);
    }
    return false;
  }
  PROGRAMIMAGE* list[] = {image};
  LoadError error;
  program_ = loadProgram(list, 1, nullptr, nullptr, error);
  if (program_ == nullptr) {
    why = "loading failed: " + std::to_string(error.code);
    return false;
  }
  // With an application the machine pumps its messages, so timers fire.
  panekit::APPLICATION application;
  VM machine(&application, loadedModuleData(program_, 0));
  stackBefore_ = machine.sp;
  // A runtime error still makes run() return true: an illegal call, for example, shows up only as
  // result 5 in runResult_.
  runResult_ = machine.RUN();
  stackAfter_ = machine.sp;
  return true;
}

bool ProgramRunner::read(const char* name, VariableValue& value) const {
  if (program_ == nullptr) return false;
  ModuleVariable v{};
  if (!findModuleVariable(*loadedModuleView(program_, 0), name, v)) return false;
  corekit::FarPtr at =
      moduleVariableAddress(*loadedModuleData(const_cast<LoadedProgram*>(program_), 0), v);
  const unsigned char* p = corekit::farResolve(at, v.size);
  if (p == nullptr) return false;
  switch (v.dataType) {
    case DT_INTEGER:
      value = double(load<int16_t>(p));
      return true;
    case DT_LONG:
      value = double(load<int32_t>(p));
      return true;
    // Both types are read as eight-byte doubles, so a SINGLE variable must not be loaded as a
    // four-byte float.
    case DT_SINGLE:
    case DT_DOUBLE:
      value = load<double>(p);
      return true;
    case DT_STRING: {
      // The variable holds a descriptor: four bytes of far address, then a 16-bit length whose
      // bits outside MAXLEN are masked off.
      corekit::FarPtr text = load<uint32_t>(p);
      uint16_t length = load<uint16_t>(p + 4) & MRSTRING::MAXLEN;
      // An empty string returns before its address is resolved, so that address need not be valid.
      if (length == 0) {
        value = std::string();
        return true;
      }
      const unsigned char* chars = corekit::farResolve(text, length);
      if (chars == nullptr) return false;
      value = std::string(reinterpret_cast<const char*>(chars), length);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace mirel::test
