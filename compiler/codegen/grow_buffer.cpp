/*
 * Keeps a growing byte array in which the typed appends first turn their value into bytes and then
 * go through Append, the one place that adds bytes. Append calls Grow when the capacity is too
 * small. A granularity of 0 marks a buffer that failed to grow: Append tests it first, so a caller
 * may ignore single results and ask Failed once at the end.
 */
#include "compiler/codegen/grow_buffer.h"

#include <cstdlib>
#include <cstring>

#include "common/memory_access.h"
#include "compiler/codegen/codegen_report.h"
#include "platform/heap_memory.h"

namespace mirel {

GrowBuffer::~GrowBuffer() { corekit::heapFree(data_); }

void GrowBuffer::Init(uint16_t granularity, TokenSource* reporter) {
  corekit::heapFree(data_);
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  // 100 becomes 112. 65535 would round up to 65536, which is 0 in 16 bits and would mark the
  // buffer as failed, hence the cap at 0xFFF0.
  uint32_t step = granularity == 0 ? 16 : (uint32_t(granularity) + 15) & ~15u;
  granularity_ = uint16_t(step > 0xFFF0 ? 0xFFF0 : step);
  reporter_ = reporter;
}

bool GrowBuffer::Grow(uint32_t n) {
  // Whole steps that cover n are added to the old capacity: with a step of 1024, 6 more bytes add
  // 1024 and 1500 add 2048.
  uint32_t step = (n + granularity_ - 1) / granularity_ * granularity_;
  uint32_t newCapacity = uint32_t(capacity_) + step;
  unsigned char* grown = nullptr;
  const bool fits = newCapacity <= LIMIT;
  if (fits) grown = static_cast<unsigned char*>(corekit::heapResize(data_, newCapacity));
  if (grown == nullptr) {
    // The buffer is dead from now on: empty, and every later append fails
    // without a second report.
    granularity_ = 0;
    corekit::heapFree(data_);
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    // Past the limit the program is too big; a failed allocation is out of memory.
    ReportCodegenError(reporter_, fits ? ERR_OUT_OF_MEMORY : ERR_PROGRAM_TOO_BIG);
    return false;
  }
  data_ = grown;
  capacity_ = uint16_t(newCapacity);
  return true;
}

bool GrowBuffer::Append(const void* source, uint32_t n) {
  if (granularity_ == 0) return false;
  if (n == 0) return true;
  if (uint32_t(length_) + n > capacity_) {
    // Bytes of this very buffer move with it when it grows.
    const unsigned char* from = static_cast<const unsigned char*>(source);
    bool inside = from != nullptr && data_ != nullptr && from >= data_ && from < data_ + length_;
    size_t offset = inside ? size_t(from - data_) : 0;
    if (!Grow(n)) return false;
    if (inside) source = data_ + offset;
  }
  if (source != nullptr) {
    std::memmove(data_ + length_, source, n);
  } else {
    std::memset(data_ + length_, 0, n);
  }
  length_ = uint16_t(length_ + n);
  return true;
}

bool GrowBuffer::AppendWord(uint16_t value) {
  unsigned char bytes[2];
  store<uint16_t>(bytes, value);
  return Append(bytes, 2);
}

bool GrowBuffer::AppendLong(uint32_t value) {
  unsigned char bytes[4];
  store<uint32_t>(bytes, value);
  return Append(bytes, 4);
}

bool GrowBuffer::AppendDouble(double value) {
  unsigned char bytes[8];
  store<double>(bytes, value);
  return Append(bytes, 8);
}

bool GrowBuffer::AppendInstruction(const Instruction& instruction) {
  unsigned char bytes[INSTRUCTION_SIZE];
  encodeInstruction(bytes, instruction);
  return Append(bytes, INSTRUCTION_SIZE);
}

bool GrowBuffer::AppendText(const char* text) {
  if (text == nullptr) text = "";
  return Append(text, uint32_t(std::strlen(text)) + 1);
}

bool GrowBuffer::Align(uint16_t n) {
  if (n <= 1 || length_ % n == 0) return true;
  uint32_t pad = n - length_ % n;
  // Refused before Append sees it, which would report an error and empty the buffer.
  if (uint32_t(length_) + pad > LIMIT) return false;
  return Append(nullptr, pad);
}

bool GrowBuffer::PushChainLink() {
  if (length_ < 2) return false;
  // Taken before the append moves length_. With head 0 and length 2, a 0 is appended at 2 and the
  // head becomes 2; at length 20 the next call appends that 2 and the head becomes 20.
  uint16_t position = length_;
  if (!AppendWord(Word(0))) return false;
  return SetWord(0, position);
}

uint16_t GrowBuffer::Word(uint32_t offset) const {
  // With 10 bytes in use, offset 8 is the last one that can be read.
  if (data_ == nullptr || offset + 2 > length_) return 0;
  return load<uint16_t>(data_ + offset);
}

bool GrowBuffer::SetWord(uint32_t offset, uint16_t value) {
  if (data_ == nullptr || offset + 2 > length_) return false;
  store<uint16_t>(data_ + offset, value);
  return true;
}

unsigned char* GrowBuffer::Detach() {
  unsigned char* bytes = data_;
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  return bytes;
}

}  // namespace mirel
