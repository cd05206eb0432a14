// ON ERROR and RESUME: arming the handler and leaving it.
#include "common/code_walk.h"
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opOnError() {
  VM* m = CPU;
  m->image->errorHandler = g_instruction.operandA;
  // ON ERROR GOTO 0 inside a handler also forgets the error.
  if (g_instruction.operandA == 0 && g_instruction.operandB == 0 && m->inHandler)
    m->err = m->erl = 0;
}

namespace {

bool startsStatement(const unsigned char* code, uint32_t at) {
  return (code[at + 5] & STMT_FLAG) != 0;
}

// The header jump of an IF (JF, JT) and SELECT name in operandB where a
// statement that fails before them continues on RESUME NEXT: after the
// whole IF or SELECT, not in a branch whose test never ran. 0: the next
// statement.
uint16_t skipTarget(const unsigned char* in) {
  uint8_t opcode = in[4];
  if (opcode != OP_JF && opcode != OP_JT && opcode != OP_SELECT) return 0;
  return load<uint16_t>(in + 2);
}

// The line of the statement at `target`: the last LINE instruction before
// it in its own procedure. A procedure's body is the code between the
// LOCALS after the JMP that skips it and that JMP's target; the lines of a
// body that ends before `target` are not its lines, and nor are the lines
// before the body that holds it.
uint16_t lineOfStatement(const unsigned char* code, uint32_t codeSize, uint32_t target) {
  constexpr int MAX_NESTING = 8;
  struct Body {
    uint32_t end;
    uint16_t lineBefore;
  } bodies[MAX_NESTING];
  int depth = 0;
  uint16_t line = 0;
  uint32_t previous = codeSize;
  walkInstructions(code, codeSize, 0, [&](uint32_t at) {
    if (at >= target) return true;
    while (depth > 0 && bodies[depth - 1].end <= at) line = bodies[--depth].lineBefore;
    const uint8_t opcode = code[at + 4];
    if (opcode == OP_LINE) {
      line = load<uint16_t>(code + at);
    } else if (opcode == OP_LOCALS && previous < codeSize && code[previous + 4] == OP_JMP &&
               load<uint16_t>(code + previous) > at && depth < MAX_NESTING) {
      bodies[depth++] = {load<uint16_t>(code + previous), line};
      line = 0;
    }
    previous = at;
    return false;
  });
  return line;
}

}  // namespace

void opResume() {
  VM* m = CPU;
  const bool handled = m->inHandler != 0;
  if (!handled) NERROR = ERR_RESUME_WITHOUT_ERROR;  // the instruction goes on
  m->inHandler = 0;
  m->err = m->erl = 0;
  const unsigned char* code = m->codeBase;
  const uint32_t codeSize = m->image->codeSize;
  const uint32_t failed = m->resumePC >= INSTRUCTION_SIZE ? m->resumePC - INSTRUCTION_SIZE : 0;

  // The failing statement: the last statement start up to the failing instruction.
  uint32_t statement = 0;
  walkInstructions(code, codeSize, 0, [&](uint32_t at) {
    if (at > failed) return true;
    if (startsStatement(code, at)) statement = at;
    return false;
  });

  uint32_t target = statement;
  if (g_instruction.operandA == RESUME_NEXT && g_instruction.operandB == RESUME_NEXT) {
    // The rest of the failing statement decides where it would have gone:
    // past a whole IF or SELECT whose test failed, along a forward JMP that
    // ends it (out of an IF branch or a CASE body), else to the next
    // statement. A backward JMP is the back jump of the NEXT, WEND or LOOP
    // that failed: taking it would run the loop's test again with the
    // variable the failed step left, so RESUME NEXT leaves the loop.
    uint16_t skip = 0;
    uint32_t last = statement;
    target = walkInstructions(code, codeSize, nextInstruction(code, statement), [&](uint32_t at) {
      if (startsStatement(code, at)) return true;
      if (at > failed && skip == 0) skip = skipTarget(code + at);
      last = at;
      return false;
    });
    if (skip != 0)
      target = skip;
    else if (last > failed && code[last + 4] == OP_JMP && load<uint16_t>(code + last) > last)
      target = load<uint16_t>(code + last);
    else if (target >= codeSize)
      m->running = 0;  // no statement after the last one
  } else if (g_instruction.operandA != 0) {
    target = g_instruction.operandA;
  }
  // The statement goes on with the stack it found: the failed one's
  // temporaries are gone.
  if (handled) {
    m->releaseStackStrings(m->resumeSp);
    setSp(*m, m->resumeSp);
    m->statementSp = m->resumeSp;
    m->restoreStatementArrays();
  }
  // Resumed in the middle of a line, no LINE instruction runs before the
  // next error: ERL and the debugger must see the line of the target.
  if (m->running) {
    m->image->currentLine = lineOfStatement(code, codeSize, target);
    m->JUMPTO(uint16_t(target));
  }
}

}  // namespace mirel::vm
