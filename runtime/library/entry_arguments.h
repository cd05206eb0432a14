// Reading the argument block of a library entry and storing its result.
// The block holds one 4-byte far address per parameter, first parameter
// first; an omitted optional parameter is a null address. Every read is
// bounds-checked: a bad address raises ERR_BAD_POINTER.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"

namespace mirel::library {

corekit::FarPtr argumentAddress(const unsigned char* arguments, int index);

// I, L and D arguments. False after raising ERR_BAD_POINTER for an unreadable address;
// `value` is left as it is when the argument was omitted.
bool argumentInt(const unsigned char* arguments, int index, int16_t& value);
bool argumentLong(const unsigned char* arguments, int index, int32_t& value);
bool argumentDouble(const unsigned char* arguments, int index, double& value);

// A C argument: the zero-terminated text at the address, cut at 32767 bytes
// and at the end of its block. Empty when omitted or unreadable.
std::string_view argumentText(const unsigned char* arguments, int index);
// An argument passed as the address of an MRSTRING (F, and @WRF's I): its
// characters up to the first NUL.
std::string_view argumentStringText(const unsigned char* arguments, int index);
// An F argument as a copy of its 6 bytes, whose characters stay the
// caller's: every byte of it, NULs included. Empty when omitted; false after
// raising 101 for an unreadable address.
bool argumentString(const unsigned char* arguments, int index, MRSTRING& value);
// The MRSTRING an F argument points at, to be changed in place (RPLSTR);
// null when omitted or unreadable (then ERR_BAD_POINTER is raised).
MRSTRING* argumentStringPlace(const unsigned char* arguments, int index);

// Results, at offset 0 of the 32-byte result area.
void storeResultText(unsigned char* result, const char* text);  // C: native text
void storeResultString(unsigned char* result, const MRSTRING& value);
void storeResultDouble(unsigned char* result, double value);

}  // namespace mirel::library
