// GrowBuffer: a byte buffer that grows in fixed steps up to 65280 bytes, the
// largest section a module block can hold. The code section, the constant
// pool, the image builder's buffers and the token recording are all made of
// it. A buffer that cannot grow reports ERR_PROGRAM_TOO_BIG once, empties itself and
// refuses every later append.
#pragma once
#include <cstdint>

#include "common/instruction.h"

namespace mirel {

class TokenSource;

class GrowBuffer {
 public:
  // No buffer ever grows beyond this (0xFF00).
  static constexpr uint32_t LIMIT = 0xFF00;

  // An empty buffer of granularity 16; Init sets the real one.
  GrowBuffer() = default;
  explicit GrowBuffer(uint16_t granularity, TokenSource* reporter = nullptr) {
    Init(granularity, reporter);
  }
  ~GrowBuffer();
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;

  // Empties the buffer (releasing owned bytes) and sets the growth step,
  // rounded up to a multiple of 16 (0 becomes 16). Growth failures are
  // reported through `reporter`, or the job's TokenSource when it is null.
  void Init(uint16_t granularity, TokenSource* reporter = nullptr);

  // Appends n bytes from source, or n zero bytes when source is null.
  // False when the buffer cannot grow (ERR_PROGRAM_TOO_BIG reported the first time).
  bool Append(const void* source, uint32_t n);
  bool AppendByte(uint8_t value) { return Append(&value, 1); }
  bool AppendWord(uint16_t value);
  bool AppendLong(uint32_t value);
  bool AppendDouble(double value);
  bool AppendInstruction(const Instruction& instruction);
  bool AppendSix(const void* bytes) { return Append(bytes, 6); }
  bool AppendHeader(const void* header24) { return Append(header24, 24); }
  // The text and its NUL.
  bool AppendText(const char* text);
  bool AppendBuffer(const GrowBuffer& other) { return Append(other.data_, other.length_); }

  // Pads with zero bytes to the next multiple of n, as long as that stays
  // within LIMIT.
  bool Align(uint16_t n);

  // String-constant chain of the constant pool: appends the word stored at
  // offset 0 and stores there the offset at which it was appended.
  bool PushChainLink();

  uint16_t Length() const { return length_; }
  uint16_t Capacity() const { return capacity_; }
  uint16_t Granularity() const { return granularity_; }
  // True once a growth failure made the buffer unusable.
  bool Failed() const { return granularity_ == 0; }
  // The bytes, null before the first append.
  unsigned char* Data() { return data_; }
  const unsigned char* Data() const { return data_; }

  // 16-bit word at a byte offset; 0 outside the bytes in use.
  uint16_t Word(uint32_t offset) const;
  // Stores a word at a byte offset; false (nothing written) outside the bytes in use.
  bool SetWord(uint32_t offset, uint16_t value);

  // Hands the bytes to the caller (release them with std::free) and leaves
  // the buffer empty with the same granularity.
  unsigned char* Detach();

 private:
  bool Grow(uint32_t n);

  unsigned char* data_ = nullptr;
  uint16_t length_ = 0;
  uint16_t capacity_ = 0;
  uint16_t granularity_ = 16;  // 0: can no longer grow
  TokenSource* reporter_ = nullptr;
};

}  // namespace mirel
