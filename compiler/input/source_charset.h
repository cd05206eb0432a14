// Source text read from files arrives as UTF-8 or as Windows-1252 bytes; the
// compiler works in Windows-1252.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mirel {

// Converts `length` bytes in place when they are valid UTF-8 (the result is
// never longer); other text is left as it is. Returns the new length;
// `replaced` counts characters without a Windows-1252 byte, which became '?'.
size_t ToEngineCharset(char* text, size_t length, int& replaced);

}  // namespace mirel
