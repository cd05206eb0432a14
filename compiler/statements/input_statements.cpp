// INPUT and LINE INPUT: a helper reads a line (@INP or @INLNP from the
// console, @IN or @INLN from a channel); INPUT then scans one field per
// target with "@SCN" + the target's type letter, stores it, and asks
// "@SCNTST" whether the line fitted: when not, the whole statement runs
// again from the reading helper.
#include "compiler/statements/input_statements.h"

#include <string>

#include "common/datatype.h"
#include "common/opcodes.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/statements/print_statements.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {

namespace {

constexpr uint16_t CH_COMMA = ',';
constexpr uint16_t CH_SEMICOLON = ';';
constexpr int MAX_TARGETS = 60;

struct ScanHelper {
  const char* name;
  int16_t resultType;
};

// The scan helper for a target of `type`.
ScanHelper ScanHelperFor(int16_t type) {
  switch (type) {
    case DT_LONG:
      return {"@SCNL", DT_DOUBLE};
    case DT_SINGLE:
    case DT_DOUBLE:
      return {"@SCND", DT_DOUBLE};
    case DT_STRING:
      return {"@SCNC", DT_STRING};
    case DT_FIXSTRING:
      return {"@SCNF", DT_FIXSTRING};
    default:
      return {"@SCNI", DT_DOUBLE};
  }
}

// A variable, array element or record member: something a value can be
// stored into.
bool IsTarget(const Expression* target) {
  const ExprNode* node = target->root;
  if (!target->ok || node == nullptr || node->symbol == nullptr || node->IsOperator()) return false;
  int kind = node->NodeKind();
  return kind == NK_LEAF || kind == NK_VARIABLE || kind == NK_ELEMENT;
}

void ReportExpected(const char* text) {
  Job().tokenSource->SetErrorText(text);
  Job().tokenSource->ReportError(ERR_EXPECTED);
}

// A string literal prompt, when one follows: the prompt expression (owned by
// the caller) or null. It must be followed by `;` (the prompt gets "?") or
// `,` (the prompt as written); `questionMark` says whether ';' adds one.
Expression* ParsePrompt(StatementParser* parser, bool questionMark) {
  if (Job().tokenSource->PeekToken(false) != TK_STRING) return nullptr;
  Expression* prompt = NewExpression();
  if (prompt == nullptr) return nullptr;
  ParseExpression(prompt);
  NextStatementToken(parser);
  if (parser->token == CH_SEMICOLON) {
    if (questionMark && IsConstant(prompt) && ExprType(prompt) >= DT_STRING) {
      std::string text = ConstText(prompt);
      text += '?';
      MakeStringExpression(prompt, text.c_str());
    }
  } else if (parser->token != CH_COMMA || !questionMark) {
    ReportExpected(";");
    Job().tokenSource->PushToken(parser->token);
  }
  return prompt;
}

// The `;` that may follow INPUT or LINE INPUT directly.
void SkipLeadingSemicolon(StatementParser* parser) {
  if (Job().tokenSource->PeekToken(false) == CH_SEMICOLON) NextStatementToken(parser);
}

void StoreAccumulator(Expression* target) { GenerateAs(target->root, OP_ST); }

}  // namespace

void CompileInput(StatementParser* parser) {
  SkipLeadingSemicolon(parser);
  Expression* channel = ChannelPrefix(parser);
  uint16_t retry = MarkLoopTop();
  Expression* prompt = channel == nullptr ? ParsePrompt(parser, true) : nullptr;
  Expression* targets[MAX_TARGETS];
  int count = 0;
  bool more = !endsStatement(Job().tokenSource->PeekToken(false));
  if (!more) NextStatementToken(parser);
  while (more && !Job().abortFlag) {
    Expression* target = NewExpression();
    if (target == nullptr) break;
    ParseExpression(target);
    if (!IsTarget(target)) {
      if (target->ok) {
        Job().tokenSource->SetErrorText("");
        Job().tokenSource->ReportError(ERR_VARIABLE_EXPECTED);
      }
      DestroyExpression(target);
    } else if (count < MAX_TARGETS) {
      targets[count++] = target;
    } else {
      Job().tokenSource->SetErrorText("");
      Job().tokenSource->ReportError(ERR_TOO_MANY_PARAMETERS);
      DestroyExpression(target);
    }
    more = ExpectComma(parser);
  }
  Expression* countArgument = NewExpression();
  if (countArgument != nullptr) {
    MakeConstantExpression(countArgument, count, DT_INTEGER);
    if (channel != nullptr) {
      Expression* args[2] = {countArgument, channel};
      CallHelper("@IN", DT_VOID, args, 2);
    } else {
      Expression* args[2] = {countArgument, prompt};
      CallHelper("@INP", DT_VOID, args, prompt != nullptr ? 2 : 1);
    }
  }
  for (int i = 0; i < count; ++i) {
    ScanHelper helper = ScanHelperFor(ExprType(targets[i]));
    if (CallHelper(helper.name, helper.resultType, nullptr, 0)) StoreAccumulator(targets[i]);
    DestroyExpression(targets[i]);
  }
  CallHelper("@SCNTST", DT_DOUBLE, nullptr, 0);
  EmitJumpTo(OP_JF, retry);
  DestroyExpression(countArgument);
  DestroyExpression(prompt);
  DestroyExpression(channel);
}

void CompileLineInput(StatementParser* parser) {
  SkipLeadingSemicolon(parser);
  Expression* channel = ChannelPrefix(parser);
  Expression* prompt = channel == nullptr ? ParsePrompt(parser, false) : nullptr;
  Expression* target = NewExpression();
  if (target != nullptr) {
    ParseExpression(target);
    int16_t type = ExprType(target);
    if (!IsTarget(target) || (type != DT_STRING && type != DT_FIXSTRING)) {
      if (target->ok) {
        Job().tokenSource->SetErrorText("");
        Job().tokenSource->ReportError(ERR_ILLEGAL_CALL);
      }
    } else if (channel != nullptr) {
      if (CallHelper("@INLN", DT_STRING, &channel, 1)) StoreAccumulator(target);
    } else if (CallHelper("@INLNP", DT_STRING, &prompt, prompt != nullptr ? 1 : 0)) {
      StoreAccumulator(target);
    }
  }
  NextStatementToken(parser);
  DestroyExpression(target);
  DestroyExpression(prompt);
  DestroyExpression(channel);
}

}  // namespace mirel
