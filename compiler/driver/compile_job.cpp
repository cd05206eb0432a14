#include "compiler/driver/compile_job.h"

#include "common/datatype.h"

namespace mirel {

namespace detail {
CompileJob* currentJob = nullptr;
}

namespace {

// Every letter DOUBLE, OPTION BASE 0, no serial given yet.
constexpr CompilerMemory FreshMemory() {
  CompilerMemory fresh{};
  for (int16_t& type : fresh.defTypes) type = DT_DOUBLE;
  return fresh;
}
CompilerMemory memory = FreshMemory();

}  // namespace

CompilerMemory& Memory() { return memory; }

void DeliverDiagnostic(int16_t code, const char* argument, uint16_t line, uint16_t column) {
  CompileJob& job = Job();
  if (code >= FIRST_WARNING) {
    if (job.options.warningLevel == 0) return;
    if (job.options.warningLevel == 1 && code == WARN_UNDEFINED_VARIABLE) return;
  }
  bool goOn = true;
  if (job.options.reportProc != nullptr) {
    goOn = job.options.reportProc(argument, code, int16_t(line), int16_t(column)) != 0;
  }
  if (!goOn || code == ERR_OUT_OF_MEMORY || code == ERR_PROGRAM_TOO_BIG) {
    job.abortFlag = 1;
  }
  // Saturates, so that no number of errors ever counts as none.
  if (code < FIRST_WARNING && job.errorCount < 0xFFFF) ++job.errorCount;
}

// The trace sink discards the progress lines.
void Trace(const char*, unsigned) {}
void Trace(const char*, const char*, const char*) {}

}  // namespace mirel
