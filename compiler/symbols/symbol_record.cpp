/*
 * Numbers the program's symbols from 1 and passes their events to the host's callback with the
 * current source place. Without a callback, or during a built-in lookup, it returns before a
 * number is used.
 */
#include "compiler/symbols/symbol_record.h"

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

void RecordSymbolEvent(SymbolEventKind what, Symbol* symbol) {
  CompileJob& job = Job();
  if (job.options.symbolEventProc == nullptr || symbol == nullptr || job.lookingUpBuiltin) return;
  if (symbol->recordId == 0) {
    if (what == SymbolEventKind::REFERENCED) return;
    symbol->recordId = ++job.recordedSymbols;
  }
  SymbolEvent event{what, symbol->recordId, symbol, SourcePlace{}};
  if (job.tokenSource != nullptr) {
    event.place = job.tokenSource->Place();
    // When the place names no file, line and column come from the token source's own counters.
    if (event.place.file == nullptr) {
      event.place.line = job.tokenSource->LineNumber();
      event.place.column = job.tokenSource->ColumnNumber();
    }
  }
  job.options.symbolEventProc(job.options.symbolEventContext, event);
}

}  // namespace mirel
