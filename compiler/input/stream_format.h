// The first bytes of the items of a recorded token stream. An item is one
// byte, or a first byte, a length byte and that many characters (no NUL), or
// the options record (first byte and six values).
#pragma once
#include <cstdint>

namespace mirel {

constexpr uint8_t STREAM_NUMBER_INTEGER = 1;  // number token of type 0
constexpr uint8_t STREAM_NUMBER_LONG = 2;     // type 1
constexpr uint8_t STREAM_NUMBER_DOUBLE = 4;   // type 3
constexpr uint8_t STREAM_LIBRARY = 5;         // LIBRARY metacommand name
constexpr uint8_t STREAM_NAME_INTEGER = 6;    // name token of type 0
constexpr uint8_t STREAM_NAME_LONG = 7;
constexpr uint8_t STREAM_NAME_DOUBLE = 9;
constexpr uint8_t STREAM_NAME_STRING = 10;  // name with '$'
// Followed by lineNumbers, warningLevel, virtualDefault, layoutOption,
// stackSize / 256 and the character set at recording time.
constexpr uint8_t STREAM_OPTIONS = 11;
constexpr int STREAM_OPTIONS_SIZE = 6;
constexpr uint8_t STREAM_END_OF_LINE = 211;

constexpr uint8_t StreamNumberByte(int16_t type) {
  return type == 0 ? STREAM_NUMBER_INTEGER : type == 1 ? STREAM_NUMBER_LONG : STREAM_NUMBER_DOUBLE;
}
// Names without suffix (type 8) keep the name code 236.
constexpr uint8_t StreamNameByte(int16_t type) {
  return type == 0   ? STREAM_NAME_INTEGER
         : type == 1 ? STREAM_NAME_LONG
         : type == 3 ? STREAM_NAME_DOUBLE
         : type == 4 ? STREAM_NAME_STRING
                     : 236;
}

}  // namespace mirel
