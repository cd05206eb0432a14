/*
 * Turns the far addresses of an argument block into native values and writes results back. The
 * fixed-size readers share one path: fetch the address, resolve it for the full size of the value,
 * then copy the bytes out. Omitted and unreadable arguments both yield a null pointer, and a
 * separate flag tells them apart, so that only the second counts as a failure.
 */
#include "runtime/library/entry_arguments.h"

#include <cstring>

#include "common/memory_access.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// Native address of `bytes` bytes of argument index, or null: omitted, or
// unreadable (then ERR_BAD_POINTER is raised and `readable` is false).
const unsigned char* argumentBytes(const unsigned char* arguments, int index, uint32_t bytes,
                                   bool& readable) {
  readable = true;
  corekit::FarPtr address = argumentAddress(arguments, index);
  if (address == corekit::FAR_NULL) return nullptr;
  const unsigned char* native = corekit::farResolve(address, bytes);
  if (!native) {
    VM::SETERROR(ERR_BAD_POINTER);
    readable = false;
  }
  return native;
}

template <typename T>
bool readArgument(const unsigned char* arguments, int index, T& value) {
  bool readable;
  const unsigned char* p = argumentBytes(arguments, index, sizeof(T), readable);
  if (p) value = load<T>(p);
  return readable;
}

}  // namespace

corekit::FarPtr argumentAddress(const unsigned char* arguments, int index) {
  // Index 2 is read from offset 8; the index is not checked here and must lie within the entry's
  // parameter list.
  return load<corekit::FarPtr>(arguments + 4 * index);
}

bool argumentInt(const unsigned char* arguments, int index, int16_t& value) {
  return readArgument(arguments, index, value);
}

bool argumentLong(const unsigned char* arguments, int index, int32_t& value) {
  return readArgument(arguments, index, value);
}

bool argumentDouble(const unsigned char* arguments, int index, double& value) {
  return readArgument(arguments, index, value);
}

std::string_view argumentText(const unsigned char* arguments, int index) {
  corekit::FarPtr address = argumentAddress(arguments, index);
  if (address == corekit::FAR_NULL) return {};
  uint32_t room = corekit::farRemaining(address);
  if (room == 0) {
    VM::SETERROR(ERR_BAD_POINTER);
    return {};
  }
  if (room > MRSTRING::MAXLEN) room = MRSTRING::MAXLEN;
  const char* text = reinterpret_cast<const char*>(corekit::farResolve(address, room));
  const void* nul = std::memchr(text, 0, room);
  // Without a NUL the text fills the whole room. The view borrows the caller's bytes and need not
  // be followed by a NUL, so code that needs a C string must copy it first.
  return {text, nul ? size_t(static_cast<const char*>(nul) - text) : room};
}

std::string_view argumentStringText(const unsigned char* arguments, int index) {
  bool readable;
  const unsigned char* p = argumentBytes(arguments, index, sizeof(MRSTRING), readable);
  if (!p) return {};
  MRSTRING value;
  std::memcpy(&value, p, sizeof value);
  // chars() may always be read for length() bytes.
  const char* text = value.chars();
  // The stored length bounds the search: the five bytes A, B, NUL, C, D give a text of length 2.
  size_t n = size_t(value.length());
  const void* nul = std::memchr(text, 0, n);
  return {text, nul ? size_t(static_cast<const char*>(nul) - text) : n};
}

bool argumentString(const unsigned char* arguments, int index, MRSTRING& value) {
  // Cleared first, so an omitted or unreadable argument never leaves the caller's old contents in
  // place.
  value = MRSTRING{corekit::FAR_NULL, 0};
  bool readable;
  const unsigned char* p = argumentBytes(arguments, index, sizeof(MRSTRING), readable);
  if (p) std::memcpy(&value, p, sizeof value);
  return readable;
}

MRSTRING* argumentStringPlace(const unsigned char* arguments, int index) {
  bool readable;
  auto* p = const_cast<unsigned char*>(argumentBytes(arguments, index, sizeof(MRSTRING), readable));
  // MRSTRING is packed: any byte address holds one.
  return reinterpret_cast<MRSTRING*>(p);
}

// Stores the pointer, not the characters, so the text must outlive the call.
void storeResultText(unsigned char* result, const char* text) { store<const char*>(result, text); }

void storeResultString(unsigned char* result, const MRSTRING& value) {
  std::memcpy(result, &value, sizeof value);
}

void storeResultDouble(unsigned char* result, double value) { store<double>(result, value); }

}  // namespace mirel::library
