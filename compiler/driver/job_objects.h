// The objects a compile job makes and destroys, in the job's order: the
// symbol tables, the source, the statement parser and the code emitter.
#pragma once

namespace mirel {

// labelTable (growth 32), globalScope (2048; currentScope = globalScope),
// typeTable (64), libraryTable (16). False when memory ran out.
bool CreateSymbolTables();
// Reports every label referenced but never defined (ERR_LABEL_UNDEFINED, its name, at its
// first reference), then destroys labelTable.
void CheckAndDestroyLabels();
// typeTable, libraryTable, globalScope (and labelTable if still there).
void DestroySymbolTables();

// The CodeEmitter with a buffer granularity of 2048; null when memory ran out.
bool CreateCodeEmitter();
void DestroyCodeEmitter();

}  // namespace mirel
