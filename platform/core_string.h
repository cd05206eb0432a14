// CoreString: the growable text of COREKIT. Bytes, not characters: a text
// may hold any byte including NUL. The length is 32 bits, so long screen
// texts are never cut. Lives in native memory (BASIC programs never see it).
#pragma once
#include <cstdint>
#include <string_view>

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

class CoreString {
 public:
  // The longest text; one more byte holds the terminating NUL.
  static constexpr uint32_t MAX_LENGTH = 0xFFFFFFFEu;

  CoreString() = default;
  // From a NUL-terminated text; null gives the empty text.
  CoreString(const char* text);
  CoreString(std::string_view text);
  // A copy that runs out of memory is empty.
  CoreString(const CoreString& other);
  CoreString(CoreString&& other) noexcept;
  CoreString& operator=(const CoreString& other);
  CoreString& operator=(CoreString&& other) noexcept;
  ~CoreString();

  // Each returns false when memory runs out or the result would exceed
  // MAX_LENGTH; the text is then unchanged. The source may lie inside this
  // text.
  bool assign(std::string_view text);
  bool append(std::string_view text);
  bool append(char c);
  // Room for `length` bytes without further allocation.
  bool reserve(uint32_t length);

  // Shortens to `length` bytes (no effect when it is already shorter).
  void truncate(uint32_t length);
  // Drops the first `count` bytes (all of them when there are fewer).
  void removePrefix(uint32_t count);
  // Empties the text and returns its memory.
  void clear();

  uint32_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  // The bytes, always followed by a NUL; never null.
  const char* chars() const { return data_ ? data_ : ""; }
  std::string_view view() const { return {chars(), length_}; }
  // Writable bytes (length() of them), null while nothing was allocated.
  char* data() { return data_; }

  bool operator==(std::string_view other) const { return view() == other; }

 private:
  char* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;  // bytes available for characters, NUL not counted
};

}  // namespace corekit
#pragma GCC visibility pop
