/*
 * Compiles small pieces of source with the expression compiler alone and runs the result on a real
 * machine. Parse and Compile feed text through one token source, and the parser and Assign append
 * to the job's code emitter. Run then copies the emitted code and constants into far memory, puts
 * code that creates arrays in front, and executes it. Number, Text and AccNumber read what the run
 * left behind, so they need an earlier Run. Symbols a source relies on must be declared before it
 * is compiled, and Run's memory stays until the next Run or TearDown.
 */
#include "tests/expressions/expression_fixture.h"

#include <cstdio>
#include <cstring>

#include "common/image.h"
#include "common/instruction.h"
#include "common/instruction_format.h"
#include "common/memory_access.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/driver/job_objects.h"
#include "compiler/symbols/symbol_table.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/vm.h"

namespace mirel::test {

// The report callback is a plain function without a fixture argument, so the running test is
// reached through this pointer. SetUp sets it and TearDown clears it.
ExpressionTest* ExpressionTest::current_ = nullptr;

// GoogleTest prints values through this operator, so a failed comparison shows code and argument
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Reported& r) {
  return out << r.code << " '" << r.argument << "'";
}

// A null argument is stored as an empty string, because std::string must not be built from a null
// pointer.
uint8_t ExpressionTest::Collect(const char* argument, int16_t code, int16_t, int16_t) {
  if (current_ != nullptr) current_->reported.push_back({code, argument ? argument : ""});
  return 1;
}

void ExpressionTest::SetUp() {
  current_ = this;
  Job().options.warningLevel = 2;
  Job().options.reportProc = &Collect;
  Job().errorCount = 0;
  SymbolTable::ResetDefTypes();
  ASSERT_TRUE(CreateSymbolTables());
  ASSERT_TRUE(CreateCodeEmitter());
}

// The machine goes first: ReleaseMachine walks the global scope to find strings and arrays, so the
// symbol tables must still exist.
void ExpressionTest::TearDown() {
  ReleaseMachine();
  expressions.clear();
  delete Job().tokenSource;
  Job().tokenSource = nullptr;
  DestroyCodeEmitter();
  DestroySymbolTables();
  current_ = nullptr;
}

// The text is kept in source_ so that the pointer given to the token source outlives this call.
// The old token source is deleted before source_ changes under it.
void ExpressionTest::Open(const std::string& text) {
  delete Job().tokenSource;
  source_ = "LET " + text + "\n";
  Job().tokenSource = new TextTokenSource("test.bas", nullptr, source_.c_str());
  ASSERT_EQ(Job().tokenSource->NextToken(false), TK_LET);
}

// The returned reference stays valid while more expressions are added, since the vector holds
// pointers to heap objects. TearDown ends its life.
Expression& ExpressionTest::Parse(const std::string& text, bool stopAtEquals,
                                  bool callWithoutParens, bool allowSpcTab) {
  Open(text);
  expressions.push_back(std::make_unique<Expression>());
  Expression& e = *expressions.back();
  ParseExpression(&e, stopAtEquals, callWithoutParens, allowSpcTab);
  return e;
}

uint16_t ExpressionTest::NextToken() { return Job().tokenSource->NextToken(false); }

// Open supplies the first LET and the last newline, so the loop adds LET from the second line on
// and pop_back drops the final newline. "A = 1\nB = 2" becomes "A = 1\nLET B = 2" here. A newline
// at the end of `lines` would add a LET with nothing after it. A failed ASSERT leaves only this
// function; the test itself goes on.
void ExpressionTest::Compile(const std::string& lines) {
  std::string text;
  size_t start = 0;
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    text += (text.empty() ? "" : "LET ") + lines.substr(start, end - start) + "\n";
    start = end + 1;
  }
  text.pop_back();
  Open(text);
  for (;;) {
    expressions.push_back(std::make_unique<Expression>());
    Expression* target = expressions.back().get();
    // Stopping at the equals sign leaves it as a token for the check below, instead of taking it
    // as a comparison.
    ParseExpression(target, true);
    ASSERT_EQ(NextToken(), TK_EQ);
    expressions.push_back(std::make_unique<Expression>());
    Expression* value = expressions.back().get();
    ParseExpression(value);
    Job().tokenSource->ClearStatementError();
    Assign(target, value);
    ASSERT_EQ(NextToken(), TK_END_OF_LINE);
    uint16_t next = NextToken();
    if (Job().tokenSource->AtEndOfSource()) break;
    ASSERT_EQ(next, TK_LET);
    Job().tokenSource->ClearStatementError();
  }
}

Symbol* ExpressionTest::Variable(const char* name, int16_t type, uint16_t size) {
  Symbol* s = Symbol::CreateVariable(Job().globalScope, name, type, size);
  s->typeFixed = 1;
  return s;
}

ArraySymbol* ExpressionTest::Array(const char* name, int16_t type, uint16_t dimensions) {
  ArraySymbol* a = ArraySymbol::Create(Job().globalScope, name, type);
  a->typeFixed = 1;
  a->dimensions = dimensions;
  return a;
}

RecordSymbol* ExpressionTest::Type(const char* name,
                                   const std::vector<std::pair<const char*, int16_t>>& members) {
  RecordSymbol* definition = RecordSymbol::CreateDefinition(Job().typeTable, name);
  for (const auto& [member, type] : members) {
    Symbol* m = Symbol::CreateVariable(definition->members, member, type);
    m->typeFixed = 1;
    m->container = definition;
  }
  // Read only after the loop, as creating the members is what makes dataSize grow.
  definition->size = uint16_t(definition->members->dataSize);
  return definition;
}

// Indexes start at 1 and entries may be null. The name must match in case, and procedures are
// passed over.
Symbol* ExpressionTest::Find(const char* name) {
  for (uint16_t i = 1; i <= Job().globalScope->count; ++i) {
    Symbol* s = Job().globalScope->At(i);
    if (s != nullptr && std::strcmp(s->name, name) == 0 && s->kind != SK_PROCEDURE) return s;
  }
  return nullptr;
}

// ---- listing ------------------------------------------------------------------

std::vector<std::string> ExpressionTest::Listing() const {
  std::vector<std::string> lines;
  const GrowBuffer& code = Job().codeEmitter->Code();
  const GrowBuffer& pool = Job().codeEmitter->Pool();
  for (uint16_t at = 0; at + INSTRUCTION_SIZE <= code.Length(); at += INSTRUCTION_SIZE)
    lines.push_back(
        formatInstruction(decodeInstruction(code.Data() + at), pool.Data(), pool.Length()));
  return lines;
}

std::vector<int16_t> ExpressionTest::Codes() const {
  std::vector<int16_t> codes;
  for (const Reported& r : reported) codes.push_back(r.code);
  return codes;
}

// ---- running ---------------------------------------------------------------------

short ExpressionTest::Run(const std::vector<std::pair<ArraySymbol*, int16_t>>& arrays) {
  // Frees the previous run, so a test may call Run repeatedly; values not yet read from that run
  // are lost.
  ReleaseMachine();
  auto emit = [this](uint8_t opcode, uint16_t a, uint8_t mode) {
    unsigned char bytes[INSTRUCTION_SIZE];
    encodeInstruction(bytes, {a, 0, opcode, mode});
    code_.insert(code_.end(), bytes, bytes + INSTRUCTION_SIZE);
  };
  code_.clear();
  for (const auto& [array, upper] : arrays) {
    // Fixed strings have no size of their own type, so the symbol's declared length is used.
    uint16_t elementSize =
        array->dataType == DT_FIXSTRING ? array->size : SymbolTable::StorageSize(array->dataType);
    emit(OP_PUSH | DT_INTEGER, uint16_t(upper), AM_IMM);
    emit(OP_PUSH | DT_INTEGER, 0, AM_IMM);
    emit(OP_PUSH | DT_INTEGER, elementSize, AM_IMM);
    emit(OP_PUSH | DT_INTEGER, 1, AM_IMM);
    emit(OP_LDIMM, 0, AM_IMM);
    emit(uint8_t(OP_DIM | array->dataType), array->address, AM_DATA);
  }
  const GrowBuffer& code = Job().codeEmitter->Code();
  code_.insert(code_.end(), code.Data(), code.Data() + code.Length());
  emit(OP_END, 0, AM_NONE);

  codeFar_ = corekit::farAlloc(uint16_t(code_.size()));
  std::memcpy(corekit::farResolve(codeFar_, uint32_t(code_.size())), code_.data(), code_.size());
  const GrowBuffer& pool = Job().codeEmitter->Pool();
  poolFar_ = corekit::farAlloc(pool.Length());
  unsigned char* constants = corekit::farResolve(poolFar_, pool.Length());
  std::memcpy(constants, pool.Data(), pool.Length());
  // Every string constant becomes a borrowed string over its text.
  for (uint16_t link = load<uint16_t>(constants); link != 0;
       link = load<uint16_t>(constants + link)) {
    // The pool's first word links to the first constant, each entry's first word to the next, and
    // 0 ends the chain. With link 20, the string header is at 22 and its text at 28. Only the far
    // copy is patched; the emitter's pool stays unchanged.
    auto* s = reinterpret_cast<MRSTRING*>(constants + link + 2);
    s->text = corekit::farAdd(poolFar_, uint16_t(link + 8));
    s->info = uint16_t(std::strlen(reinterpret_cast<const char*>(constants + link + 8)));
  }
  // Zeroed memory lets ReleaseMachine tell arrays that were not created. The 16 spare bytes cover
  // Number's fixed 8-byte window: a 2-byte integer at the very end needs 6 bytes beyond dataSize.
  dataFar_ = corekit::farAllocZero(uint16_t(uint16_t(Job().globalScope->dataSize) + 16));

  auto* data = new VMDATA{};
  data->code = codeFar_;
  data->zoneBase[0] = dataFar_;
  data->constants = poolFar_;
  data->codeSize = uint16_t(code_.size());
  data->stackSize = 2048;
  vmdata_ = data;
  vm_ = new VM(nullptr, data);
  return vm_->RUN();
}

// Types other than integer and long are read as an 8-byte double, so ask only for numeric
// variables.
double ExpressionTest::Number(const char* name) {
  Symbol* s = Find(name);
  if (s == nullptr || dataFar_ == 0) {
    ADD_FAILURE() << "no variable " << name;
    return 0;
  }
  const unsigned char* p = corekit::farResolve(corekit::farAdd(dataFar_, s->address), 8);
  switch (s->dataType) {
    case DT_INTEGER:
      return load<int16_t>(p);
    case DT_LONG:
      return load<int32_t>(p);
    default:
      return load<double>(p);
  }
}

std::string ExpressionTest::Text(const char* name) {
  Symbol* s = Find(name);
  if (s == nullptr || dataFar_ == 0) {
    ADD_FAILURE() << "no variable " << name;
    return "";
  }
  const unsigned char* p = corekit::farResolve(corekit::farAdd(dataFar_, s->address), 6);
  if (s->dataType == DT_FIXSTRING) return std::string(reinterpret_cast<const char*>(p), s->size);
  const auto* string = reinterpret_cast<const MRSTRING*>(p);
  return std::string(string->chars(), size_t(string->length()));
}

// Without a machine this gives 0, which looks the same as a zero accumulator.
double ExpressionTest::AccNumber() const { return vm_ != nullptr ? vm_->acc.number : 0.0; }

void ExpressionTest::ReleaseMachine() {
  delete vm_;
  vm_ = nullptr;
  // The header holds this as void*, so it must be cast back to the type it was created with before
  // deletion.
  delete static_cast<VMDATA*>(vmdata_);
  vmdata_ = nullptr;
  if (dataFar_ != 0) {
    for (uint16_t i = 1; i <= Job().globalScope->count; ++i) {
      Symbol* s = Job().globalScope->At(i);
      if (s == nullptr) continue;
      // Strings and array objects are released while the data block holding their descriptors
      // still exists. A zero far pointer marks an array not created, such as one not passed to
      // Run.
      unsigned char* p = corekit::farResolve(corekit::farAdd(dataFar_, s->address), 4);
      if (s->kind == SK_VARIABLE && s->dataType == DT_STRING) {
        reinterpret_cast<MRSTRING*>(corekit::farResolve(corekit::farAdd(dataFar_, s->address), 6))
            ->DELETE();
      } else if (s->kind == SK_ARRAY && p != nullptr && load<corekit::FarPtr>(p) != 0) {
        destroyArrayObject(load<corekit::FarPtr>(p));
      }
    }
  }
  corekit::farFree(codeFar_);
  corekit::farFree(poolFar_);
  corekit::farFree(dataFar_);
  // Zeroing the handles makes a second call, as from TearDown after a Run, skip the scope walk.
  codeFar_ = poolFar_ = dataFar_ = 0;
}

}  // namespace mirel::test
