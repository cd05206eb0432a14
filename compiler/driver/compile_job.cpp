/*
 * Keeps the state behind the compile job and turns each reported code into a host callback, an
 * abort decision and an error count. AddNote parks notes in the current job until
 * DeliverDiagnostic hands them over with the next diagnostic or DropNotes discards them. Job()
 * dereferences a plain pointer, so a JobScope must be in force before any of these three is
 * called; Memory() needs none.
 */
#include "compiler/driver/compile_job.h"

#include <cstdio>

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

void AddNote(const SourcePlace& place, int16_t code, const char* argument) {
  CompileJob& job = Job();
  if (job.noteCount >= MAX_DIAGNOSTIC_NOTES) return;
  DiagnosticNote& note = job.notes[job.noteCount++];
  note.place = place;
  note.code = code;
  // Copies the text, cut to the buffer if longer, so the caller's string need not outlive the
  // call.
  std::snprintf(note.argument, sizeof note.argument, "%s", argument ? argument : "");
}

void DropNotes() { Job().noteCount = 0; }

void DeliverDiagnostic(int16_t code, const char* argument, uint16_t line, uint16_t column,
                       const SourcePlace* place) {
  CompileJob& job = Job();
  uint16_t noteCount = job.noteCount;
  // Emptied before the warning filter, so a suppressed warning's notes cannot attach to the next
  // diagnostic.
  job.noteCount = 0;
  if (code >= FIRST_WARNING) {
    if (job.options.warningLevel == 0) return;
    if (job.options.warningLevel == 1 && code == WARN_UNDEFINED_VARIABLE) return;
  }
  // Without a callback this stays true, and only the two fatal codes below stop the job.
  bool goOn = true;
  if (job.options.diagnosticProc != nullptr) {
    CompileDiagnostic d{};
    d.code = code;
    d.argument = argument;
    d.line = line;
    d.column = column;
    d.place = place ? *place : SourcePlace{nullptr, line, column};
    d.noteCount = noteCount;
    for (uint16_t i = 0; i < noteCount; ++i) d.notes[i] = job.notes[i];
    goOn = job.options.diagnosticProc(job.options.diagnosticContext, d) != 0;
  } else if (job.options.reportProc != nullptr) {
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
