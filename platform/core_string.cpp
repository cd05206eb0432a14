/*
 * Keeps a byte string in one heap buffer that grows through reserve and is freed by the
 * destructor, clear or move assignment. Copies and the converting constructors go through assign,
 * while moves hand the buffer over. While data_ is null, length_ and capacity_ are both 0; once
 * allocated, the buffer has capacity_ + 1 bytes and a NUL stands at data_[length_].
 */
#include "platform/core_string.h"

#include <cstdlib>
#include <cstring>

namespace corekit {

CoreString::CoreString(const char* text) {
  if (text) assign(text);
}

CoreString::CoreString(std::string_view text) { assign(text); }

CoreString::CoreString(const CoreString& other) { assign(other.view()); }

CoreString::CoreString(CoreString&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.length_ = other.capacity_ = 0;
}

CoreString& CoreString::operator=(const CoreString& other) {
  if (this != &other) assign(other.view());
  return *this;
}

CoreString& CoreString::operator=(CoreString&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
  }
  return *this;
}

CoreString::~CoreString() { std::free(data_); }

bool CoreString::reserve(uint32_t length) {
  // The data_ test makes a request for 0 bytes allocate too when there is no buffer yet.
  if (length <= capacity_ && data_) return true;
  if (length > MAX_LENGTH) return false;
  // Grow by half again so that repeated appends stay linear.
  uint64_t grown = uint64_t(capacity_) + capacity_ / 2;
  // From capacity 15, a request for 16 gives 15 + 7 = 22. A first allocation gets at least 15, 16
  // bytes with the NUL.
  uint64_t wanted = grown > length ? grown : length;
  if (wanted < 15) wanted = 15;
  if (wanted > MAX_LENGTH) wanted = MAX_LENGTH;
  auto* p = static_cast<char*>(std::realloc(data_, size_t(wanted) + 1));
  // A failed realloc leaves the old block valid, so data_ and capacity_ change only after this
  // check.
  if (!p) return false;
  if (!data_) p[0] = 0;
  data_ = p;
  capacity_ = uint32_t(wanted);
  return true;
}

bool CoreString::assign(std::string_view text) {
  if (text.size() > MAX_LENGTH) return false;
  uint32_t n = uint32_t(text.size());
  if (n == 0) {
    truncate(0);
    return true;
  }
  // A source inside this text survives the reallocation as an offset.
  bool inside = data_ && text.data() >= data_ && text.data() <= data_ + length_;
  size_t offset = inside ? size_t(text.data() - data_) : 0;
  if (!reserve(n)) return false;
  std::memmove(data_, inside ? data_ + offset : text.data(), n);
  data_[n] = 0;
  length_ = n;
  return true;
}

bool CoreString::append(std::string_view text) {
  if (text.empty()) return true;
  // Keeps length_ + n below from wrapping in 32 bits.
  if (text.size() > MAX_LENGTH - length_) return false;
  uint32_t n = uint32_t(text.size());
  bool inside = data_ && text.data() >= data_ && text.data() <= data_ + length_;
  size_t offset = inside ? size_t(text.data() - data_) : 0;
  if (!reserve(length_ + n)) return false;
  std::memmove(data_ + length_, inside ? data_ + offset : text.data(), n);
  length_ += n;
  data_[length_] = 0;
  return true;
}

bool CoreString::append(char c) { return append(std::string_view(&c, 1)); }

void CoreString::truncate(uint32_t length) {
  // Also stops an unallocated text, whose length_ is 0, before the write through a null data_.
  if (length >= length_) return;
  length_ = length;
  data_[length_] = 0;
}

void CoreString::removePrefix(uint32_t count) {
  if (count == 0) return;
  if (count >= length_) return truncate(0);
  length_ -= count;
  std::memmove(data_, data_ + count, length_);
  data_[length_] = 0;
}

void CoreString::clear() {
  std::free(data_);
  data_ = nullptr;
  length_ = capacity_ = 0;
}

}  // namespace corekit
