#include "compiler/driver/compile_job.h"

namespace mirel {

CompileJob compileJob = {};
uint16_t errorCount = 0;

SymbolTable* labelTable = nullptr;
SymbolTable* globalScope = nullptr;
SymbolTable* currentScope = nullptr;
SymbolTable* typeTable = nullptr;
SymbolTable* libraryTable = nullptr;
TokenSource* tokenSource = nullptr;
StatementParser* mainParser = nullptr;
CodeEmitter* codeEmitter = nullptr;

void DeliverDiagnostic(int16_t code, const char* argument, uint16_t line, uint16_t column) {
  if (code >= FIRST_WARNING) {
    if (compileJob.warningLevel == 0) return;
    if (compileJob.warningLevel == 1 && code == WARN_UNDEFINED_VARIABLE) return;
  }
  bool goOn = true;
  if (compileJob.reportProc != nullptr) {
    goOn = compileJob.reportProc(argument, code, int16_t(line), int16_t(column)) != 0;
  }
  if (!goOn || code == ERR_OUT_OF_MEMORY || code == ERR_PROGRAM_TOO_BIG) {
    compileJob.abortFlag = 1;
  }
  // Saturates, so that no number of errors ever counts as none.
  if (code < FIRST_WARNING && errorCount < 0xFFFF) ++errorCount;
}

// The trace sink discards the progress lines.
void Trace(const char*, unsigned) {}
void Trace(const char*, const char*, const char*) {}

}  // namespace mirel
