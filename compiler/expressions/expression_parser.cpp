// The expression parser: precedence levels, operands (constants, variables,
// array elements, record members, calls, THIS and BASE), argument lists and
// implicit declarations.
//
// Precedence, loosest first: IMP, EQV, XOR, OR, AND, comparisons, + -, MOD,
// \, * /, ^ (left operand a prefixed term, right operand a primary), then the
// prefixes - NOT + before a primary. Every binary level is left-associative.
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/input/token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

namespace {

// Bounds that keep the recursive walks of a tree within the machine stack
// whatever a token stream holds. A source line cannot reach them: it has at
// most 255 characters.
constexpr int MAX_NESTING = 256;  // parentheses and argument lists inside each other
constexpr int MAX_NODES = 4096;   // operands and operators of one statement's expression
constexpr int MAX_PREFIXES = 256;

// Reports, once per statement, that the budget is used up; parsing then
// stops reading tokens.
void Exceed() {
  if (Job().parseBudget.exceeded) return;
  Job().parseBudget.exceeded = true;
  ExpressionDiagnostic(ERR_COMPILER_INTERNAL, "EXPRESSION");
}

bool Spend() {
  if (!Job().parseBudget.exceeded && ++Job().parseBudget.nodes <= MAX_NODES) return true;
  Exceed();
  return false;
}

bool EnterNesting() {
  if (Job().parseBudget.exceeded) return false;
  if (++Job().parseBudget.nesting <= MAX_NESTING) return true;
  --Job().parseBudget.nesting;
  Exceed();
  return false;
}
void LeaveNesting() { --Job().parseBudget.nesting; }

uint16_t Peek() { return Job().tokenSource->PeekToken(false); }
uint16_t Next() { return Job().tokenSource->NextToken(false); }

constexpr uint16_t CH_HASH = '#';
constexpr uint16_t CH_OPEN = '(';
constexpr uint16_t CH_CLOSE = ')';
constexpr uint16_t CH_COMMA = ',';
constexpr uint16_t CH_DOT = '.';

constexpr int NAME_CAPACITY = 64;

void CopyName(char* to, const char* from) {
  size_t n = std::strlen(from);
  if (n >= size_t(NAME_CAPACITY)) n = NAME_CAPACITY - 1;
  std::memcpy(to, from, n);
  to[n] = 0;
}

// A record variable or member, or an array of records: `.` may follow it.
bool IsRecord(const Symbol* symbol) {
  if (symbol == nullptr) return false;
  return symbol->kind == SK_RECORD || (symbol->kind == SK_ARRAY && symbol->typeDef != nullptr);
}

RecordSymbol* DefinitionOf(const Symbol* symbol) {
  return symbol != nullptr ? dynamic_cast<RecordSymbol*>(symbol->typeDef) : nullptr;
}

ExprNode* IntegerOne() { return ConstantNode::Number(1.0, DT_INTEGER); }

bool CurrentFlag(uint8_t Expression::*flag) {
  return Job().parsingExpression != nullptr && Job().parsingExpression->*flag != 0;
}

ExprNode* ParseLevel(int level);
ExprNode* ParsePrimary();
ExprNode* ParseCall(Symbol* symbol, const char* name, Expression* object);

// ---- binary levels ---------------------------------------------------------------

bool AtLevel(int level, uint16_t token) {
  switch (level) {
    case 1:
      return token == TK_IMP;
    case 2:
      return token == TK_EQV;
    case 3:
      return token == TK_XOR;
    case 4:
      return token == TK_OR;
    case 5:
      return token == TK_AND;
    case 7:
      return token == TK_PLUS || token == TK_MINUS;
    case 8:
      return token == TK_MOD;
    case 9:
      return token == TK_IDIV;
    case 10:
      return token == TK_MUL || token == TK_DIV;
    default:
      return false;
  }
}

ExprNode* MakeOperator(uint16_t op, ExprNode* left, ExprNode* right) {
  if (!Spend()) {
    delete right;
    return left;
  }
  return OperatorNode::Create(op, left, right);
}

// Level 6: = <> >= <= > <. A second comparison in one chain is a syntax
// error, reported once; the chain still compiles left to right.
ExprNode* ParseComparisons() {
  ExprNode* left = ParseLevel(7);
  int comparisons = 0;
  while (!Job().parseBudget.exceeded) {
    uint16_t token = Peek();
    if (!IsComparison(token)) break;
    if (token == TK_EQ && CurrentFlag(&Expression::stopAtEquals)) break;
    Next();
    if (++comparisons == 2) ExpressionDiagnostic(ERR_SYNTAX);
    ExprNode* right = ParseLevel(7);
    left = MakeOperator(token, left, right);
  }
  return left;
}

// Level 12: a run of prefixes before a primary, applied in the order
// written (- NOT x is NOT (-x)); + is skipped.
ExprNode* ParsePrefixed() {
  uint16_t prefixes[MAX_PREFIXES];
  int count = 0;
  for (;;) {
    uint16_t token = Peek();
    if (token != TK_MINUS && token != TK_NOT && token != TK_PLUS) break;
    Next();
    if (token == TK_PLUS) continue;
    if (count == MAX_PREFIXES) {
      Exceed();
      break;
    }
    prefixes[count++] = token == TK_MINUS ? uint16_t(TK_NEGATE) : uint16_t(TK_NOT);
  }
  ExprNode* node = ParsePrimary();
  for (int i = 0; i < count; ++i) node = MakeOperator(prefixes[i], node, nullptr);
  return node;
}

// Level 11: ^ takes a prefixed term on the left and a bare primary on the right.
ExprNode* ParsePower() {
  ExprNode* left = ParsePrefixed();
  while (!Job().parseBudget.exceeded && Peek() == TK_POWER) {
    Next();
    ExprNode* right = ParsePrimary();
    left = MakeOperator(TK_POWER, left, right);
  }
  return left;
}

ExprNode* ParseLevel(int level) {
  if (level == 6) return ParseComparisons();
  if (level == 11) return ParsePower();
  ExprNode* left = ParseLevel(level + 1);
  while (!Job().parseBudget.exceeded) {
    uint16_t token = Peek();
    if (!AtLevel(level, token)) break;
    Next();
    ExprNode* right = ParseLevel(level + 1);
    left = MakeOperator(token, left, right);
  }
  return left;
}

// ---- member chains -----------------------------------------------------------------

// Reads `.member` while it follows. `head` starts the chain (a variable, an
// element of an array of records, THIS), `last` is its current end and
// `definition` the record type in which the next member is looked up. A
// method ends the chain: the chain becomes the object of a call.
ExprNode* ParseMemberChain(VariableNode* head, VariableNode* last, RecordSymbol* definition) {
  while (Peek() == CH_DOT) {
    Next();
    uint16_t token = Next();
    bool record = IsRecord(last->symbol);
    if (!record) ExpressionDiagnostic(ERR_NO_RECORD);
    if (token != TK_NAME) {
      ExpressionTokenDiagnostic(ERR_EXPECTED, token);
      // The end of the statement belongs to the statement compiler.
      if (endsStatement(token)) Job().tokenSource->PushToken(token);
      break;
    }
    char name[NAME_CAPACITY];
    CopyName(name, Job().tokenSource->TokenText());
    if (!record) continue;
    if (Symbol* member = definition != nullptr ? FindMember(name, definition) : nullptr) {
      VariableNode* node = VariableNode::Create(member);
      if (node == nullptr) break;
      last->member = node;
      last = node;
      definition = DefinitionOf(member);
      continue;
    }
    if (ProcedureSymbol* method =
            definition != nullptr ? FindMethod(name, true, definition) : nullptr) {
      if (last != head) head->type = last->type;
      Expression* object = NewExpression();
      if (object == nullptr) {
        delete head;
        return nullptr;
      }
      MakeNodeExpression(object, head);
      return ParseCall(method, name, object);
    }
    ExpressionDiagnostic(ERR_UNKNOWN_MEMBER, name);
    break;
  }
  // The chain has the type of its last member.
  if (last != head) head->type = last->type;
  return head;
}

// ---- operands ------------------------------------------------------------------------

ExprNode* ParseArrayElement(Symbol* found, const char* name, int16_t nameType) {
  ArraySymbol* array;
  if (found == nullptr) {
    ExpressionDiagnostic(ERR_NO_ARRAY, name);
    array = ArraySymbol::Create(Job().currentScope, name, nameType);
    if (array == nullptr) return nullptr;
  } else {
    array = dynamic_cast<ArraySymbol*>(found);
  }
  ArgList* subscripts = NewArgList();
  if (subscripts == nullptr) return nullptr;
  if (Peek() == CH_OPEN) ParseArgList(subscripts, nullptr, true);
  uint16_t count = subscripts->count;
  // A parameter array without a dimension count of its own is not checked.
  if (array != nullptr) {
    if (count != array->dimensions && count != 0 && array->dimensions != 0) {
      ExpressionDiagnostic(ERR_WRONG_DIMENSIONS, name);
    }
    if (array->dimensions == 0) array->dimensions = count;
  }
  Symbol* symbol = array != nullptr ? array : found;
  ArrayElementNode* node = ArrayElementNode::Create(symbol, subscripts);
  if (node == nullptr) return nullptr;
  if (symbol->typeDef != nullptr) return ParseMemberChain(node, node, DefinitionOf(symbol));
  return node;
}

// A call of `symbol` (declared as a DOUBLE function first when it is no
// procedure). `object` is the object of a method call, or null.
ExprNode* ParseCall(Symbol* symbol, const char* name, Expression* object) {
  ProcedureSymbol* proc;
  if (symbol == nullptr || symbol->kind != SK_PROCEDURE) {
    ExpressionDiagnostic(ERR_DECLARE_REQUIRED, name);
    proc = ProcedureSymbol::Create(Job().globalScope, name, DT_DOUBLE);
  } else {
    proc = dynamic_cast<ProcedureSymbol*>(symbol);
  }
  ArgList* arguments = proc != nullptr ? NewArgList() : nullptr;
  if (arguments == nullptr) {
    DestroyExpression(object);
    return nullptr;
  }
  uint16_t following = Peek();
  if (following == CH_OPEN || (CurrentFlag(&Expression::callWithoutParens) && following != TK_EQ)) {
    ParseArgList(arguments, object, false);
  } else if (object != nullptr) {
    arguments->entries[arguments->count++] = object;
  }
  CallNode* call = CallNode::Create(proc, arguments);
  if (call == nullptr) return nullptr;
  if (!CurrentFlag(&Expression::allowSpcTab) &&
      (std::strcmp(proc->name, "SPC") == 0 || std::strcmp(proc->name, "TAB") == 0)) {
    ExpressionDiagnostic(ERR_VARIABLE_EXPECTED, proc->name);
  }
  if (!FoldBuiltinCall(*call)) return call;
  ExprNode* constant = call->type < DT_STRING ? ConstantNode::Number(call->value, call->type)
                                              : ConstantNode::Text(call->text);
  delete call;
  return constant;
}

// THIS, with the member `member` of the current class below it (none for
// BASE), continued by a member chain in `definition`.
ExprNode* ParseThisMember(Symbol* member, RecordSymbol* definition) {
  Symbol* self = Job().currentScope->Find("THIS", DT_POINTER, SK_RECORD);
  if (self == nullptr) {
    ExpressionDiagnostic(ERR_COMPILER_INTERNAL, "THIS");
    return IntegerOne();
  }
  VariableNode* head = VariableNode::Create(self);
  if (head == nullptr) return nullptr;
  VariableNode* last = head;
  if (member != nullptr) {
    last = VariableNode::Create(member);
    if (last == nullptr) {
      delete head;
      return nullptr;
    }
    head->member = last;
    definition = DefinitionOf(member);
  }
  return ParseMemberChain(head, last, definition);
}

// A name (or BASE, or the keyword STRING as the function's name) whose
// token has just been read.
ExprNode* ParseOperand(uint16_t token) {
  char name[NAME_CAPACITY];
  CopyName(name, token == TK_BASE        ? "BASE"
                 : token == TK_STRING_KW ? "STRING"
                                         : Job().tokenSource->TokenText());
  int16_t nameType = token == TK_NAME ? Job().tokenSource->TokenType() : int16_t(TT_VOID);
  Job().tokenSource->SetErrorText(name);
  uint16_t following = Peek();
  int16_t wanted = following == CH_OPEN  ? int16_t(SK_ARRAY)
                   : following == CH_DOT ? int16_t(SK_RECORD)
                                         : int16_t(SK_VARIABLE);

  RecordSymbol* currentClass = CurrentClass();
  if (currentClass != nullptr) {
    if (token == TK_BASE) return ParseThisMember(nullptr, currentClass->baseClass);
    if (Symbol* member = FindMember(name, currentClass)) return ParseThisMember(member, nullptr);
  }

  Symbol* found = Job().currentScope->Find(name, nameType, wanted);
  if (found == nullptr) found = Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE);
  if (found == nullptr) found = Job().currentScope->Find(name, DT_POINTER, SK_RECORD);
  if (found == nullptr) found = Job().currentScope->Find(name, nameType, SK_ARRAY);
  if (found == nullptr && currentClass != nullptr) {
    if (ProcedureSymbol* method = FindMethod(name, true, currentClass)) {
      Symbol* self = Job().currentScope->Find("THIS", DT_POINTER, SK_RECORD);
      if (self == nullptr) {
        ExpressionDiagnostic(ERR_COMPILER_INTERNAL, "THIS");
        return IntegerOne();
      }
      Expression* object = NewExpression();
      if (object == nullptr) return nullptr;
      MakeNodeExpression(object, VariableNode::Create(self));
      return ParseCall(method, name, object);
    }
  }
  if (found != nullptr && IsStringType(nameType) && !IsStringType(found->dataType)) {
    ExpressionDiagnostic(ERR_DECLARED_OTHERWISE, name);
  }

  switch (found != nullptr ? found->kind : wanted) {
    case SK_ARRAY:
      return ParseArrayElement(found, name, nameType);
    case SK_RECORD: {
      if (found == nullptr) {
        ExpressionDiagnostic(ERR_UNKNOWN_MEMBER, name);
        found = RecordSymbol::CreateVariable(Job().currentScope, name, nullptr);
      }
      VariableNode* head = VariableNode::Create(found);
      if (head == nullptr) return nullptr;
      return ParseMemberChain(head, head, DefinitionOf(found));
    }
    case SK_PROCEDURE:
      return ParseCall(found, name, nullptr);
    default:
      if (found == nullptr) {
        ExpressionDiagnostic(WARN_UNDEFINED_VARIABLE, name);
        found = Symbol::CreateVariable(Job().currentScope, name, nameType);
      }
      return VariableNode::Create(found);
  }
}

// Level 13.
ExprNode* ParsePrimary() {
  if (!Spend()) return IntegerOne();
  uint16_t token = Next();
  while (token == CH_HASH) token = Next();
  switch (token) {
    case CH_OPEN: {
      if (!EnterNesting()) return IntegerOne();
      ExprNode* inner = ParseLevel(1);
      LeaveNesting();
      if (Peek() == CH_CLOSE) {
        Next();
      } else {
        ExpressionDiagnostic(ERR_PARENTHESES);
      }
      if (inner != nullptr) inner->parenthesized = 1;
      return inner;
    }
    case TK_NUMBER:
      return ConstantNode::Number(Job().tokenSource->TokenValue(), Job().tokenSource->TokenType());
    case TK_STRING:
      return ConstantNode::Text(Job().tokenSource->TokenText());
    case TK_NAME:
      return ParseOperand(token);
    case TK_BASE:
      if (CurrentClass() == nullptr) ExpressionDiagnostic(ERR_SYNTAX);
      return ParseOperand(token);
    case TK_STRING_KW:
      // STRING(n, c) is the function; the type keyword has no place here.
      if (Peek() == CH_OPEN) return ParseOperand(token);
      [[fallthrough]];
    default:
      ExpressionTokenDiagnostic(ERR_BAD_SYMBOL, token);
      // An operator goes back to the level that can use it; the end of the
      // statement goes back to the statement compiler.
      if ((token >= TK_POWER && token <= TK_CONCAT) || endsStatement(token)) {
        Job().tokenSource->PushToken(token);
      }
      return IntegerOne();
  }
}

bool IsRecordValue(const Expression* expression) {
  return ExprType(expression) == DT_POINTER && ExprSymbol(expression) != nullptr;
}

}  // namespace

// ---- argument lists ---------------------------------------------------------------------

void ParseArgList(ArgList* list, Expression* object, bool subscripts) {
  if (list == nullptr) {
    DestroyExpression(object);
    return;
  }
  if (Peek() == CH_OPEN) {
    Next();
    list->parenthesized = 1;
  }
  if (object != nullptr) list->entries[list->count++] = object;
  uint16_t token = Peek();
  bool empty = (list->parenthesized && token == CH_CLOSE) || endsStatement(token);
  if (!empty && EnterNesting()) {
    for (;;) {
      Expression* argument = NewExpression();
      if (argument == nullptr) break;
      ParseExpression(argument);
      if (subscripts && IsRecordValue(argument)) ExpressionDiagnostic(ERR_RECORD_NAME);
      if (list->count < ArgList::CAPACITY) {
        list->entries[list->count++] = argument;
      } else {
        ExpressionDiagnostic(subscripts ? ERR_TOO_MANY_DIMENSIONS : ERR_TOO_MANY_PARAMETERS);
        DestroyExpression(argument);
      }
      if (Job().parseBudget.exceeded) break;
      token = Peek();
      if (token == CH_CLOSE || endsStatement(token)) break;
      if (token != CH_COMMA) {
        ExpressionTokenDiagnostic(ERR_EXPECTED, token);
        break;
      }
      Next();
      token = Peek();
      // A comma must be followed by an argument.
      if ((list->parenthesized && token == CH_CLOSE) || endsStatement(token)) {
        ExpressionTokenDiagnostic(ERR_EXPECTED, token);
        break;
      }
    }
    LeaveNesting();
  }
  if (Peek() == CH_CLOSE) {
    Next();
    if (!list->parenthesized) ExpressionDiagnostic(ERR_PARENTHESES);
  } else if (list->parenthesized) {
    // An opened list that is never closed is as wrong as a stray `)`.
    ExpressionDiagnostic(ERR_PARENTHESES);
  }
}

// ---- the entry ---------------------------------------------------------------------------

Expression* ParseExpression(Expression* expression, bool stopAtEquals, bool callWithoutParens,
                            bool allowSpcTab) {
  if (expression == nullptr) return nullptr;
  expression->Clear();
  expression->ok = 1;
  expression->stopAtEquals = stopAtEquals;
  expression->callWithoutParens = callWithoutParens;
  expression->allowSpcTab = allowSpcTab;
  if (Job().tokenSource == nullptr || Job().currentScope == nullptr ||
      Job().globalScope == nullptr) {
    expression->ok = 0;
    expression->root = IntegerOne();
    return expression;
  }

  Expression* outer = Job().parsingExpression;
  if (outer == nullptr) Job().parseBudget = {};
  Job().parsingExpression = expression;
  ExprNode* root = ParseLevel(1);
  if (root == nullptr) {
    expression->ok = 0;
    root = IntegerOne();
  }
  TypeCheck(root);
  if (expression->ok) {
    root = FoldInPlace(root);
    PropagateTypes(root);
  }
  expression->root = root;
  Job().parsingExpression = outer;
  // An argument with an error makes the expression it stands in invalid too.
  if (outer != nullptr && !expression->ok) outer->ok = 0;
  return expression;
}

}  // namespace mirel
