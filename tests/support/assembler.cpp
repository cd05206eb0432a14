/*
 * Collects code and constants in growing byte vectors; build() then copies them into far blocks
 * and fills the VMDATA that runProgram() hands to a machine. Emitting, patching and adding
 * constants must be finished before the first build(), since later calls return the same VMDATA
 * without copying again. The data accessors need the block that build() allocates, so they come
 * after it.
 */
#include "tests/support/assembler.h"

#include <cstring>

namespace mirel::test {

Assembler::Assembler(uint16_t dataSize, uint16_t stackSize)
    : dataSize_(dataSize), stackSize_(stackSize) {
  // With the head at offset 0 no constant can start there, so a link of 0 marks the end of the
  // chain.
  pool_.resize(2, 0);  // head of the string constant chain
}

Assembler::~Assembler() {
  if (dataFar_) {
    // Release strings left in the data area is the test's business; the blocks go.
    corekit::farFree(dataFar_);
  }
  corekit::farFree(codeFar_);
  corekit::farFree(poolFar_);
}

// Returns a byte offset, not a pointer, so it stays valid for patchA() and patchB() while the code
// grows.
uint16_t Assembler::emit(uint8_t opcode, uint8_t mode, uint16_t a, uint16_t b, uint8_t flags) {
  uint16_t at = here();
  code_.resize(code_.size() + INSTRUCTION_SIZE);
  encodeInstruction(&code_[at], {a, b, opcode, uint8_t(mode | flags)});
  return at;
}

void Assembler::word(uint16_t w) {
  code_.push_back(uint8_t(w));
  code_.push_back(uint8_t(w >> 8));
}

// One six-byte instruction followed by two words makes 10 bytes, so two zeros are added to reach
// 12.
void Assembler::align() {
  while (code_.size() % INSTRUCTION_SIZE) code_.push_back(0);
}

void Assembler::patchA(uint16_t at, uint16_t a) { store<uint16_t>(&code_[at], a); }
void Assembler::patchB(uint16_t at, uint16_t b) { store<uint16_t>(&code_[at + 2], b); }
void Assembler::patchWord(uint16_t at, uint16_t w) { store<uint16_t>(&code_[at], w); }

uint16_t Assembler::constDouble(double v) {
  uint16_t at = uint16_t(pool_.size());
  pool_.resize(pool_.size() + 8);
  store<double>(&pool_[at], v);
  return at;
}

// Each entry is a two-byte link, a six-byte descriptor, the text, a zero byte and padding to an
// even size; new entries go to the front of the chain. In an empty pool "AB" gets its link at 2,
// its descriptor at 4 (the result) and its text at 10, and the pool ends at 14. The descriptor
// stays zero until build() knows the pool's far address.
uint16_t Assembler::constString(const std::string& s) {
  uint16_t chain = uint16_t(pool_.size());
  pool_.resize(pool_.size() + 2 + 6);
  store<uint16_t>(&pool_[chain], lastChain_);
  lastChain_ = chain;
  store<uint16_t>(&pool_[0], chain);
  uint16_t value = uint16_t(chain + 2);
  pool_.insert(pool_.end(), s.begin(), s.end());
  pool_.push_back(0);
  if (pool_.size() % 2) pool_.push_back(0);
  stringOffsets_.push_back(value);
  return value;
}

void Assembler::setLinks(std::vector<LINKENTRY> links) {
  links_ = std::move(links);
  vmdata_.linkTable = links_.data();
  vmdata_.linkCount = uint16_t(links_.size());
}

VMDATA& Assembler::build() {
  if (built_) return vmdata_;
  built_ = true;
  codeFar_ = corekit::farAlloc(uint16_t(code_.size()));
  std::memcpy(corekit::farResolve(codeFar_, 1), code_.data(), code_.size());
  poolFar_ = corekit::farAlloc(uint16_t(pool_.size()));
  unsigned char* pool = corekit::farResolve(poolFar_, uint32_t(pool_.size()));
  std::memcpy(pool, pool_.data(), pool_.size());
  // The text starts right after its descriptor, so a value of 4 points to offset 10. The length is
  // counted up to the first zero byte.
  for (uint16_t value : stringOffsets_) {
    auto* s = reinterpret_cast<MRSTRING*>(pool + value);
    const char* text = reinterpret_cast<const char*>(pool + value + 6);
    s->text = corekit::farAdd(poolFar_, value + 6);
    s->info = uint16_t(std::strlen(text));
  }
  dataFar_ = corekit::farAllocZero(dataSize_);
  vmdata_.code = codeFar_;
  vmdata_.zoneBase[0] = dataFar_;
  vmdata_.constants = poolFar_;
  vmdata_.codeSize = uint16_t(code_.size());
  vmdata_.stackSize = stackSize_;
  return vmdata_;
}

unsigned char* Assembler::data(uint16_t offset, uint32_t bytes) {
  return corekit::farResolve(corekit::farAdd(dataFar_, offset), bytes);
}
corekit::FarPtr Assembler::dataFar(uint16_t offset) { return corekit::farAdd(dataFar_, offset); }
double Assembler::dataDouble(uint16_t offset) { return load<double>(data(offset, 8)); }
int16_t Assembler::dataInt(uint16_t offset) { return load<int16_t>(data(offset, 2)); }
int32_t Assembler::dataLong(uint16_t offset) { return load<int32_t>(data(offset, 4)); }
void Assembler::setDouble(uint16_t offset, double v) { store<double>(data(offset, 8), v); }
void Assembler::setInt(uint16_t offset, int16_t v) { store<int16_t>(data(offset, 2), v); }

std::string Assembler::dataString(uint16_t offset) {
  const auto* s = reinterpret_cast<const MRSTRING*>(data(offset, 6));
  return std::string(s->chars(), size_t(s->length()));
}

short runProgram(Assembler& program, VM** keep) {
  // If the test has already called build() to preset variables, this call returns that same VMDATA
  // and the values are kept.
  VM* vm = new VM(nullptr, &program.build());
  short result = vm->RUN();
  // With keep the caller owns the machine and must delete it.
  if (keep)
    *keep = vm;
  else
    delete vm;
  return result;
}

}  // namespace mirel::test
