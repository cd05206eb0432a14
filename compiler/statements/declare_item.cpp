// DeclareItem: name, suffix, dimensions and AS clause of one declared item.
#include "compiler/statements/declare_item.h"

#include <cstdio>
#include <cstring>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// The suffix characters by DATATYPE, for the names shown in messages.
constexpr char kSuffixes[] = "%&!#$$   ";

// Looks one token ahead without consuming it, so parser->token stays as it is.
uint16_t Peek() { return Job().tokenSource->PeekToken(false); }

void Fail(int16_t code, const char* text, StatementParser* parser) {
  StatementError(code, text, parser);
}

// Bytes for an item whose type comes from its suffix or a DEFtype letter rather than an AS clause.
// SINGLE takes 8 like DOUBLE, because singles are handled as doubles here; types not listed, fixed
// strings among them, get 0.
uint16_t DefaultSize(int16_t type) {
  switch (type) {
    case DT_INTEGER:
      return 2;
    case DT_LONG:
    case DT_POINTER:
    case DT_REFERENCE:
      return 4;
    case DT_STRING:
      return 6;
    case DT_DOUBLE:
    case DT_SINGLE:
      return 8;
    default:
      return 0;
  }
}

// A bound: a constant is kept as its value, anything else as the expression.
// False after an error.
bool ReadBound(Expression*& expression, uint8_t& isConstant, int16_t& value,
               StatementParser* parser) {
  // On success with a variable bound, `expression` takes ownership and ClearDeclaration frees it
  // later. For a constant the parsed tree is freed here and `expression` is left untouched, so it
  // must already be null.
  Expression* parsed = NewExpression();
  if (parsed == nullptr) return false;
  ParseExpression(parsed);
  if (!parsed->ok) {
    DestroyExpression(parsed);
    return false;
  }
  // Relies on the numeric types being numbered below DT_STRING.
  if (ExprType(parsed) >= DT_STRING) {
    DestroyExpression(parsed);
    Fail(ERR_TYPE_MISMATCH, nullptr, parser);
    return false;
  }
  if (!IsConstant(parsed)) {
    expression = parsed;
    isConstant = 0;
    return true;
  }
  double bound = ConstValue(parsed);
  DestroyExpression(parsed);
  // The range is tested while the value is still a double, since converting an out-of-range double
  // to int16_t is undefined. A fraction is cut off: 2.7 becomes 2.
  if (bound < INTEGER_LOWEST || bound > INTEGER_HIGHEST) {
    Fail(ERR_BAD_INDEX, nullptr, parser);
    return false;
  }
  isConstant = 1;
  value = int16_t(bound);
  return true;
}

// Error recovery: stops on the `)` without consuming it, or at the end of the statement, so
// DeclareItem can go on from a known token. Callers whose parser->token predates the failed
// expression read a fresh token first.
void SkipToCloseParen(StatementParser* parser) {
  while (parser->token != ')' && !endsStatement(parser->token)) NextStatementToken(parser);
}

// The parentheses after the name; the `(` has been read.
void ReadDimensions(StatementParser* parser, bool boundsAllowed) {
  // On success every path leaves the closing `)` as the current token, and DeclareItem steps over
  // it. Empty parentheses leave dimCount at 0.
  Declaration& d = Job().declaration;
  if (Peek() == ')') {
    NextStatementToken(parser);
    return;
  }
  if (!boundsAllowed) {
    // Only a dimension count: one numeric constant, no TO.
    Expression* count = NewExpression();
    if (count == nullptr) return;
    ParseExpression(count);
    bool constant = count->ok && IsConstant(count) && ExprType(count) < DT_STRING;
    double value = ConstValue(count);
    DestroyExpression(count);
    NextStatementToken(parser);
    // `value` means something only when `constant` holds, hence the order of the tests. The limit
    // keeps dimCount within the dims array; a count of 2.5 is taken as 2.
    if (!constant || parser->token != ')' || value < 1 || value > Declaration::MAX_DIMENSIONS) {
      Fail(ERR_DIMENSIONS_EXPECTED, nullptr, parser);
      SkipToCloseParen(parser);
      return;
    }
    d.dimCount = uint16_t(value);
    return;
  }
  for (;;) {
    if (d.dimCount == Declaration::MAX_DIMENSIONS) {
      Fail(ERR_TOO_MANY_DIMENSIONS, nullptr, parser);
      NextStatementToken(parser);
      SkipToCloseParen(parser);
      return;
    }
    // The dimension is counted before its bounds are read, so ClearDeclaration also frees a lower
    // bound already stored when the upper one fails.
    DimensionBounds& bounds = d.dims[d.dimCount++];
    if (!ReadBound(bounds.upper, bounds.upperIsConstant, bounds.upperValue, parser)) {
      NextStatementToken(parser);
      SkipToCloseParen(parser);
      return;
    }
    NextStatementToken(parser);
    if (parser->token == TK_TO) {
      bounds.hasTo = 1;
      // The first expression was read as the upper bound, and only TO shows that it was the lower
      // one. Clearing `upper` after the move matters: if the second bound is a constant or fails,
      // the same expression would otherwise hang on both fields and be freed twice.
      bounds.lower = bounds.upper;
      bounds.lowerIsConstant = bounds.upperIsConstant;
      bounds.lowerValue = bounds.upperValue;
      bounds.upper = nullptr;
      if (!ReadBound(bounds.upper, bounds.upperIsConstant, bounds.upperValue, parser)) {
        NextStatementToken(parser);
        SkipToCloseParen(parser);
        return;
      }
      NextStatementToken(parser);
    } else {
      // A single bound is the upper one, and OPTION BASE supplies the lower. With base 0, `(1 TO
      // 5, 3)` gives 1 to 5 and 0 to 3.
      bounds.lowerIsConstant = 1;
      bounds.lowerValue = Memory().optionBase;
    }
    // Only two constants can be compared at compile time. Equal bounds such as `3 TO 3` pass and
    // give one element.
    if (bounds.lowerIsConstant && bounds.upperIsConstant && bounds.lowerValue > bounds.upperValue) {
      Fail(ERR_BAD_INDEX_RANGE, nullptr, parser);
      SkipToCloseParen(parser);
      return;
    }
    if (parser->token == ')') return;
    if (parser->token != ',') {
      Fail(ERR_EXPECTED, ")", parser);
      SkipToCloseParen(parser);
      return;
    }
  }
}

// The type after AS (and after POINTER TO); parser->token is its first token.
void ReadAsType(StatementParser* parser, bool isParameter) {
  Declaration& d = Job().declaration;
  int16_t suffix = d.suffixType;
  // A name without a suffix agrees with every type. `$` agrees with both STRING and STRING * n, so
  // `a$ AS STRING * 10` passes while `a% AS LONG` is an error.
  auto contradicts = [&](int16_t type) {
    if (suffix == TT_VOID) return false;
    if (IsStringType(type)) return suffix != DT_STRING;
    return suffix != type;
  };
  int16_t type = DT_DOUBLE;
  uint16_t size = 8;
  switch (parser->token) {
    case TK_INTEGER:
      type = DT_INTEGER;
      size = 2;
      break;
    case TK_LONG:
      type = DT_LONG;
      size = 4;
      break;
    case TK_SINGLE:  // the scanner reports SINGLE and hands out DOUBLE
    case TK_DOUBLE:
      break;
    case TK_STRING_KW:
      type = DT_STRING;
      size = 6;
      // The peek leaves plain STRING as the current token. With a length, the first step moves to
      // the `*` and the second to the number, which must be a literal, not a named constant or an
      // expression.
      if (Peek() == TK_MUL) {
        NextStatementToken(parser);
        NextStatementToken(parser);
        if (parser->token != TK_NUMBER) {
          Fail(ERR_SYNTAX, nullptr, parser);
          return;
        }
        double length = Job().tokenSource->TokenValue();
        if (length > MAX_STRING_LENGTH) {
          Fail(ERR_OVERFLOW, nullptr, parser);
          return;
        }
        if (length < 1.0) {
          Fail(ERR_SYNTAX, nullptr, parser);
          return;
        }
        type = DT_FIXSTRING;
        size = uint16_t(length);
      }
      break;
    case TK_ANY:
      if (!isParameter) {
        Fail(ERR_BAD_SYMBOL, "ANY", parser);
        return;
      }
      type = DT_REFERENCE;
      size = 0;
      break;
    case TK_BASICSTRING:
      // Returns early with size 0, so the suffix is checked here instead of by `contradicts`.
      if (!isParameter || (suffix != TT_VOID && suffix != DT_STRING)) {
        Fail(ERR_DECLARED_OTHERWISE, d.name, parser);
        return;
      }
      d.dataType = DT_FIXSTRING;
      d.size = 0;
      return;
    case TK_NAME: {
      Symbol* found = Job().typeTable != nullptr
                          ? Job().typeTable->FindAny(Job().tokenSource->TokenText())
                          : nullptr;
      if (found == nullptr || found->kind != SK_RECORD || !found->IsDefinition()) {
        Fail(ERR_UNKNOWN_MEMBER, Job().tokenSource->TokenText(), parser);
        return;
      }
      // DT_POINTER is set for a record and for a POINTER TO item alike; isPointer tells them
      // apart. The size is the record's own here, and DeclareItem replaces it for a pointer. An
      // array keeps DECL_ARRAY and is known as an array of records by its typeDef.
      d.typeDef = static_cast<RecordSymbol*>(found);
      d.dataType = DT_POINTER;
      d.size = found->size;
      if (d.kind == DECL_SCALAR) d.kind = DECL_RECORD;
      if (suffix != TT_VOID) Fail(ERR_DECLARED_OTHERWISE, d.name, parser);
      return;
    }
    default:
      SetErrorTextToToken(parser->token);
      Job().tokenSource->ReportError(ERR_BAD_SYMBOL);
      parser->statementError = 1;
      break;
  }
  if (contradicts(type)) {
    Fail(ERR_DECLARED_OTHERWISE, d.name, parser);
    return;
  }
  d.dataType = type;
  d.size = size;
}

// Builds the name for messages: `a$` with parentheses gives "a$()", an array p of records Point
// gives "p() TYPE Point". A type character appears only if the source wrote one, not when the type
// came from AS or DEFtype. Runs last in DeclareItem because it needs the final kind, type and
// typeDef.
void BuildDisplayName() {
  Declaration& d = Job().declaration;
  char suffix = d.dataType >= 0 && d.dataType < 9 ? kSuffixes[d.dataType] : ' ';
  if (d.suffixType == TT_VOID) suffix = 0;
  char base[48];
  if (suffix != 0 && suffix != ' ') {
    std::snprintf(base, sizeof base, "%.40s%c", d.name, suffix);
  } else {
    std::snprintf(base, sizeof base, "%.40s", d.name);
  }
  const char* typeName = d.typeDef != nullptr ? d.typeDef->name : nullptr;
  if (d.kind == DECL_ARRAY && typeName != nullptr) {
    std::snprintf(d.displayName, sizeof d.displayName, "%s() TYPE %s", base, typeName);
  } else if (d.kind == DECL_ARRAY) {
    std::snprintf(d.displayName, sizeof d.displayName, "%s()", base);
  } else if (typeName != nullptr) {
    std::snprintf(d.displayName, sizeof d.displayName, "%s TYPE %s", base, typeName);
  } else {
    std::snprintf(d.displayName, sizeof d.displayName, "%s", base);
  }
}

}  // namespace

Declaration& CurrentDeclaration() { return Job().declaration; }

void ClearDeclaration() {
  Declaration& declaration = Job().declaration;
  // The expressions must be freed before the memset wipes the only pointers to them. Afterwards
  // dimCount is 0, so a second call frees nothing twice. typeDef is not owned and is merely
  // cleared.
  for (uint16_t i = 0; i < declaration.dimCount && i < Declaration::MAX_DIMENSIONS; ++i) {
    DestroyExpression(declaration.dims[i].lower);
    DestroyExpression(declaration.dims[i].upper);
  }
  std::memset(&declaration, 0, sizeof declaration);
}

bool DeclareItem(StatementParser* parser, bool boundsAllowed, bool isParameter) {
  // The flag is cleared so that the tests below see only this item's errors, and the earlier value
  // is merged back at the end. The error count is kept as well, to catch errors that were reported
  // without setting the flag.
  uint8_t earlierError = parser->statementError;
  uint16_t earlierErrors = Job().errorCount;
  parser->statementError = 0;
  ClearDeclaration();
  Declaration& d = Job().declaration;

  NextStatementToken(parser);
  if (parser->token != TK_NAME) {
    StatementError(ERR_NAME_EXPECTED, nullptr, parser);
    parser->statementError = 1;
    return false;
  }
  // Name and suffix belong to the current token, so they are taken before the next one is read.
  // Names longer than 40 characters are cut.
  std::snprintf(d.name, sizeof d.name, "%s", Job().tokenSource->TokenText());
  d.suffixType = Job().tokenSource->TokenType();
  d.dataType = d.suffixType;
  d.kind = DECL_SCALAR;

  NextStatementToken(parser);
  if (parser->token == '(') {
    d.kind = DECL_ARRAY;
    d.hasParentheses = 1;
    ReadDimensions(parser, boundsAllowed);
    // After a failed dimension list the token may be the end of the statement, which must not be
    // skipped.
    if (parser->token == ')') NextStatementToken(parser);
  }
  if (parser->token == TK_AS) {
    d.asGiven = 1;
    NextStatementToken(parser);
    if (parser->token == TK_POINTER) {
      d.isPointer = 1;
      NextStatementToken(parser);
      if (parser->token != TK_TO) {
        StatementError(ERR_EXPECTED, "TO", parser);
      } else {
        NextStatementToken(parser);
      }
    }
    if (!parser->statementError) ReadAsType(parser, isParameter);
    // ReadAsType stops on the last token of the type, so one more step reaches the token after the
    // item.
    if (!endsStatement(parser->token)) NextStatementToken(parser);
  } else if (d.dataType == TT_VOID) {
    // The DEFtype setting of the first letter applies only without both suffix and AS. suffixType
    // stays TT_VOID, so the display name shows no type character.
    d.dataType = SymbolTable::DefType(d.name[0]);
    d.size = DefaultSize(d.dataType);
  } else {
    d.size = DefaultSize(d.dataType);
  }
  if (d.isPointer) {
    // The pointer itself takes 4 bytes: for a record of 12 bytes, ReadAsType left 12 here. Only
    // record types set typeDef, so `POINTER TO LONG` ends in the error below.
    d.size = 4;
    if (d.typeDef == nullptr && !parser->statementError) {
      StatementError(ERR_POINTER_TO_TYPE_ONLY, nullptr, parser);
    }
  }
  BuildDisplayName();
  // Computed before the merge below; otherwise an error in an earlier item would make this one
  // fail too.
  bool ok = !parser->statementError && Job().errorCount == earlierErrors;
  parser->statementError = uint8_t(earlierError | parser->statementError);
  return ok;
}

void EmitArrayBounds() {
  auto push = [](Expression* expression, uint8_t isConstant, int16_t value) {
    if (isConstant || expression == nullptr) {
      Job().codeEmitter->EmitNumber(OP_PUSHI, DT_INTEGER, value);
      return;
    }
    // A plain INTEGER variable is pushed straight from its storage. Any other expression is first
    // evaluated into the accumulator and pushed from there.
    Symbol* variable = ExprSymbol(expression);
    if (variable != nullptr && expression->root->IsPlainVariable() &&
        variable->dataType == DT_INTEGER) {
      Job().codeEmitter->EmitAccess(uint8_t(OP_PUSH), *variable);
      return;
    }
    GenerateExpression(expression);
    Job().codeEmitter->Emit(uint8_t(OP_PUSH + DT_INTEGER), 0, AM_ACC);
  };
  const Declaration& declaration = Job().declaration;
  // With base 0, `(1 TO 5, 3)` pushes 3, 0, 5, 1. The expressions remain owned by the declaration.
  for (int i = int(declaration.dimCount) - 1; i >= 0; --i) {
    const DimensionBounds& bounds = declaration.dims[i];
    push(bounds.upper, bounds.upperIsConstant, bounds.upperValue);
    push(bounds.lower, bounds.lowerIsConstant, bounds.lowerValue);
  }
}

}  // namespace mirel
