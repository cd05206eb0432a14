// The compile job: the options the host passes to COMPILER, the job record
// with the objects of the current compilation, what outlives a job, and the
// error reporter through which every diagnostic reaches the host.
#pragma once
#include <cstdint>

#include "common/decorated_name.h"
#include "common/error_codes.h"
#include "common/image.h"
#include "common/visibility.h"
#include "compiler/driver/diagnostic.h"
#include "compiler/input/source_file.h"
#include "compiler/statements/declare_item.h"
#include "compiler/symbols/symbol_record.h"
#include "compiler/symbols/symbol_table.h"
#include "compiler/vocabulary/builtin_lookup.h"

namespace mirel {

class TokenSource;
class StatementParser;
class CodeEmitter;

// The host's diagnostic callback: argument text of the message (its "%s",
// or null), code, line, column. Nonzero lets the compile go on.
using ErrorCallback = uint8_t (*)(const char* argument, int16_t code, int16_t line, int16_t column);

// The host's statement-place callback: the code address where a statement
// starts and its place. It is called for each statement that starts in an
// INCLUDE file on another line than the statement before, and for the first
// statement of the main source after one, so that a host can tell for any
// code address the file and line it came from (LINE instructions, which ERL
// reads, hold the main source's line only). `place.file` is valid only
// during the call.
using StatementPlaceCallback = void (*)(void* context, uint16_t codeAddress,
                                        const SourcePlace& place);

// What the host fills and passes to COMPILER.
struct CompileOptions {
  ErrorCallback reportProc;  // may be null
  const char* sourceName;    // required on a fresh compile
  const char* sourceText;    // whole source in memory, or null
  const char* includeDir;    // where sources not found under their own name are looked for
  uint8_t listFlag;          // write a listing file
  uint8_t spare1;            // copied into the job, not interpreted
  uint8_t spare2;            // not read
  uint8_t traceFlag;
  uint8_t virtualDefault;  // CLASS methods are virtual unless NONVIRTUAL
  uint8_t readWhole;       // sourceText null: the job reads the file into memory itself
  uint16_t stackSize;      // 0: 16384; rounded up to a multiple of 256
  int16_t layoutOption;
  int16_t warningLevel;  // 0 none, 1 all but WARN_UNDEFINED_VARIABLE, else all
  int16_t lineNumbers;   // emit LINE instructions
  // When set, every diagnostic goes here with its whole record instead of
  // to reportProc.
  DiagnosticCallback diagnosticProc;
  void* diagnosticContext;
  // When set, receives the places of statements in INCLUDE files.
  StatementPlaceCallback statementPlaceProc;
  void* statementPlaceContext;
  // The main source file's bytes, read once by the host (sourceText null):
  // read line by line exactly as the file named sourceName would be, so
  // that what the host checked is what is compiled. Null: open the file.
  const char* sourceBytes;
  uint32_t sourceByteCount;
  // When set, receives every symbol of the program as it is declared,
  // defined and referenced (compiler/symbols/symbol_record.h).
  SymbolEventCallback symbolEventProc;
  void* symbolEventContext;
  // Further folders searched for INCLUDE files after includeDir, in order.
  const char* const* moreIncludeDirs;
  uint16_t moreIncludeDirCount;
};

// The job record: everything one COMPILER call works with. COMPILER creates
// it, makes it the current job and destroys it before it returns; Job() is
// the one way to reach it.
struct CompileJob {
  // The host's options, copied whole at the start of every call. stackSize
  // is already defaulted and rounded; a recompile clears listFlag, spare1
  // and traceFlag and replays the five values its token stream recorded.
  CompileOptions options;
  void* listFile;          // FILE* of the open listing, or null
  const char* sourceText;  // the source in memory (the options' or the job's own), or null
  uint8_t abortFlag;       // set at most once per job; the statement loops stop

  // Errors (codes below FIRST_WARNING) reported in this call.
  uint16_t errorCount;

  // The notes waiting for the next diagnostic (AddNote); delivered with it
  // or dropped when it is not passed on.
  uint16_t noteCount;
  DiagnosticNote notes[MAX_DIAGNOSTIC_NOTES];

  // The objects of the compilation, made and destroyed by the job.
  SymbolTable* labelTable;
  SymbolTable* globalScope;
  SymbolTable* currentScope;
  SymbolTable* typeTable;
  SymbolTable* libraryTable;
  TokenSource* tokenSource;
  StatementParser* mainParser;
  CodeEmitter* codeEmitter;

  // The statement compiler: the chain of the jumps END, STOP and SYSTEM
  // emitted, emptied when the first StatementParser is created.
  uint16_t endStatementChain;
  int livingParsers;

  // The expression parser: the Expression being parsed (or null) and how
  // much of its nesting and node budget the statement has used.
  Expression* parsingExpression;
  struct ParseBudget {
    int nesting;
    int nodes;
    bool exceeded;
  } parseBudget;

  // The class compiler: the class being declared, the class and the method
  // whose body is being compiled, and the constructor whose implicit calls
  // still wait.
  RecordSymbol* declaringClass;
  RecordSymbol* currentClass;
  const ProcedureSymbol* compilingMethod;
  ProcedureSymbol* openConstructor;

  // The declaration parser: the record DeclareItem fills, whose bound
  // expressions live until the next item or the end of the job.
  Declaration declaration;

  // Symbols: the switch that makes new symbols keep the caller's name
  // pointer, and the buffers Describe and DecoratedName hand back (valid
  // until the next call).
  bool borrowNames;
  uint8_t describeBuffer[DESCRIPTION_CAPACITY];
  char decoratedName[DECORATED_NAME_MAX + 1];

  // Names no scope holds: the hook SymbolTable::Find calls, the run-time
  // library's entries and the maker of their procedure symbols.
  BuiltinLookup builtinLookup;
  const ProcEntry* builtinTable;
  ProcEntryMaker makeBuiltinProc;

  // The source name (upper-cased) and the listing name.
  char sourcePath[SOURCE_NAME_CAPACITY + 1];

  // The symbol record: numbers given so far, and set while the built-in
  // lookup makes symbols, which are not recorded.
  uint32_t recordedSymbols;
  bool lookingUpBuiltin;
  char listingPath[SOURCE_NAME_CAPACITY + 1];
};

namespace detail {
extern CompileJob* currentJob;
}

// The current job; only valid while one is in force (inside COMPILER, or
// under a JobScope).
inline CompileJob& Job() { return *detail::currentJob; }

// Makes `job` the current job for the scope's life and restores the one
// before it afterwards.
class JobScope {
 public:
  explicit JobScope(CompileJob& job) : previous_(detail::currentJob) { detail::currentJob = &job; }
  ~JobScope() { detail::currentJob = previous_; }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

 private:
  CompileJob* previous_;
};

// What outlives a job: a DEFtype statement stays in force for later
// compilations in the same process, so does OPTION BASE, and symbol serials
// keep counting.
struct CompilerMemory {
  int16_t defTypes[26];  // DATATYPE per letter A..Z
  int16_t optionBase;    // the default lower bound of array dimensions, 0 or 1
  uint16_t serialCounter;
};
CompilerMemory& Memory();

// Filters warnings by warningLevel, calls reportProc, sets abortFlag (answer
// stop, ERR_OUT_OF_MEMORY, ERR_PROGRAM_TOO_BIG) and counts errors.
// `place` is where it is when that is not simply line and column of the
// main source. The job's waiting notes go with it.
void DeliverDiagnostic(int16_t code, const char* argument, uint16_t line, uint16_t column,
                       const SourcePlace* place = nullptr);

// A note for the next diagnostic; past MAX_DIAGNOSTIC_NOTES notes are dropped.
void AddNote(const SourcePlace& place, int16_t code, const char* argument);
// Drops the waiting notes (a diagnostic that is not passed on).
void DropNotes();

// Progress lines of the compiler; the sink discards them.
void Trace(const char* format, unsigned value);
void Trace(const char* format, const char* a, const char* b = nullptr);

// VM::STACKSPACE of the run time, bound on first call (loads libmrrun.so).
short StackSpace(short size);

}  // namespace mirel

// The one export of libmrcomp.so. image: null for a fresh compile, or an image
// an earlier call returned (compiled again from its token stream and rebuilt
// in place). Returns the image, or null.
extern "C" MIREL_EXPORT mirel::PROGRAMIMAGE* COMPILER(const mirel::CompileOptions* options,
                                                      mirel::PROGRAMIMAGE* image);
