// The statement compiler's entry: one StatementParser for the main program
// and one for every open block; CompileStatement compiles one statement.
#pragma once
#include <cstdint>

#include "compiler/driver/diagnostic.h"
#include "platform/heap_memory.h"

namespace mirel {

class Expression;
class Symbol;

// Expressions and names one statement's MatchPattern can hold. The last
// expression slot keeps the target of an assignment or call statement, so
// that an error path frees it with the other slots.
constexpr int STATEMENT_SLOTS = 10;
constexpr int HELD_EXPRESSION_SLOT = STATEMENT_SLOTS - 1;
// The one before it keeps the item a list statement (ERASE, ALLOCATE, READ)
// is compiling, for the same reason.
constexpr int LIST_ITEM_SLOT = STATEMENT_SLOTS - 2;
// MatchPattern fills the expression slots in the order the pattern reads
// them: the first expression it matched, the second, ...
constexpr int FIRST_MATCHED = 0;
constexpr int SECOND_MATCHED = 1;

// The statement that opened a block: its first word and where it stands,
// for the note of a block the source leaves open.
struct BlockOpening {
  SourcePlace place;
  char word[41];
};
// The opening of the statement being compiled now.
BlockOpening CurrentOpening();
// Adds the note "WORD opened here" for the next diagnostic.
void NoteBlockOpening(const BlockOpening& opening);

class StatementParser : public corekit::HeapObject {
 public:
  // All fields zero except parent and terminator; the procedure-body
  // terminators (END SUB, END FUNCTION, END DEF) set inProcedure and
  // codeSeen, END IF sets codeSeen.
  StatementParser(StatementParser* parent, uint16_t terminator);
  ~StatementParser();
  StatementParser(const StatementParser&) = delete;
  StatementParser& operator=(const StatementParser&) = delete;

  StatementParser* parent;
  uint16_t terminator;  // token that closes this block; 0 for the main program
  uint16_t exitKind;    // keyword EXIT may name to leave this block; 0 none
  uint16_t token;       // the current token code
  uint8_t statementError;
  uint8_t skipTrailingCheck;
  Expression* expressions[STATEMENT_SLOTS];
  char* names[STATEMENT_SLOTS];
  uint16_t exitChain;  // jumps emitted by EXIT in this block
  uint8_t codeSeen;
  uint8_t inProcedure;
  uint8_t suspendTerminator;
  Symbol* procedure;
  // A statement ended at ELSE: the next statement starts with it (a
  // single-line IF takes it; anywhere else it is ERR_ELSE_WITHOUT_IF).
  uint8_t elsePending;
  // The block's terminator was read, or the source ended inside it; every
  // further CompileStatement on this parser returns false.
  uint8_t blockClosed;
  uint8_t sourceEnded;
  BlockOpening opening;  // the statement the parser was made for
};

// Puts `expression` into the parser's `slot`, freeing what the slot held.
void HoldExpression(StatementParser* parser, int slot, Expression* expression);

// Compiles one statement; false ends the caller's loop (the block's
// terminator was read, the source is exhausted, or abortFlag is set).
bool CompileStatement(StatementParser* parser);
// After the main program's loop: main-program flag, END chain, the final END.
void FinishMainProgram(StatementParser* parser);

// Compiles a nested block up to its terminator; returns its exit chain.
uint16_t CompileBlock(uint16_t terminator, uint16_t exitKind, uint16_t exitChain,
                      StatementParser* parent);
// Emits nothing and reads nothing: the expression slots and name slots are
// freed (the start of every statement does it too).
void FreeStatementSlots(StatementParser* parser);
// NextToken(false) into parser->token.
void NextStatementToken(StatementParser* parser);
void StatementErrorAt(int16_t code, uint16_t tokenCode, StatementParser* parser);
void StatementError(int16_t code, const char* text, StatementParser* parser);
// pattern: 0-terminated token codes and placeholders 238..241.
bool MatchPattern(const uint16_t* pattern, StatementParser* parser);
bool ExpectComma(StatementParser* parser);

}  // namespace mirel
