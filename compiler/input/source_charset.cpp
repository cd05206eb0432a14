/*
 * Converts through a temporary string and copies the result back over the caller's buffer; when
 * the conversion refuses the text, bytes and length stay unchanged and `replaced` is 0.
 */
#include "compiler/input/source_charset.h"

#include <cstring>

#include "platform/charset.h"

namespace mirel {

size_t ToEngineCharset(char* text, size_t length, int& replaced) {
  replaced = 0;
  uint32_t count = 0;
  corekit::CoreString converted;
  if (!corekit::sourceTextToSystem({text, length}, converted, &count)) return length;
  // Windows-1252 never needs more bytes than UTF-8.
  size_t n = converted.length() <= length ? converted.length() : length;
  std::memcpy(text, converted.chars(), n);
  replaced = int(count);
  return n;
}

}  // namespace mirel
