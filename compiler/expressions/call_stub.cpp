// TEMPORARY call compiler: until calls are compiled, a call reports 73
// "Nicht implementiert" and nothing is folded. Delete this file when the
// real CompileCall and FoldBuiltinCall land.
#include "compiler/codegen/symbol.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression_errors.h"

namespace mirel {

void CompileCall(CallNode& call) {
  ExpressionDiagnostic(XERR_NOT_IMPLEMENTED, call.proc != nullptr ? call.proc->name : nullptr);
}

bool FoldBuiltinCall(CallNode&) { return false; }

}  // namespace mirel
