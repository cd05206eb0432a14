// The formats of the text that file channels write and read. ORIGINAL is
// the original system's: Windows-1252 bytes, each LF written as CR LF (so
// a printed line ends with CR CR LF). UTF8 is a Linux text file: UTF-8,
// each line ending with one LF. Reading takes LF, CR LF and CR CR LF in
// both; in UTF8 a byte sequence that is not UTF-8 is read as Windows-1252
// bytes, as source files are.
#pragma once
#include <cstdint>

#include "common/visibility.h"

namespace mirel {

enum class TextFiles : uint8_t { ORIGINAL = 0, UTF8 = 1 };

namespace library {

// The UTF-8 form of an engine byte 0x80..0xFF into out (2 or 3 bytes);
// returns how many. The five bytes Windows-1252 leaves undefined become the
// control characters U+0081, U+008D, U+008F, U+0090 and U+009D, so they
// read back as they were.
MIREL_EXPORT int utf8OfEngineByte(unsigned char byte, unsigned char* out);

// The length of the UTF-8 sequence that `lead` begins: 2..4, or 0 when the
// byte begins none (ASCII, a continuation byte, C0, C1, F5..FF).
MIREL_EXPORT int utf8SequenceLength(unsigned char lead);

// For a sequence of utf8SequenceLength(bytes[0]) bytes: the engine byte of
// its character when it is valid UTF-8 ('?' for a character Windows-1252
// lacks), else -1.
MIREL_EXPORT int engineByteOfUtf8(const unsigned char* bytes, int length);

}  // namespace library
}  // namespace mirel
