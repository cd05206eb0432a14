// Calls of native functions in shared libraries (DECLARE ... LIB), through
// libffi (loaded on the first call, call_library.h). A call is described by
// the letters of its decorated name:
//
//   NAME#<kind><result><parameters>
//   kind        'C' (CDECL: the first parameter lies lowest in the argument
//               block) or 'P' (PASCAL: pushed first to last, so the first
//               parameter lies highest)
//   parameters  'I', 'L', 'D'  an INTEGER, LONG or DOUBLE by value: 2, 4 or
//                              8 bytes of the value (int16_t, int32_t, double)
//               'i', 'l', 'd'  the same types by reference: the 4-byte far
//                              address the compiler pushes for every
//                              parameter passed by reference
//               'C'            a far pointer to zero-terminated characters
//                              (char*), 4 bytes
//               'F'            a far pointer to an MRSTRING (MRSTRING*), 4 bytes
//   result      'I', 'L'  int16_t, int32_t
//               'D'       PASCAL: a pointer to a double (const double*);
//                         CDECL: a double returned by value, as every C
//                         function on this platform returns one
//               'C'       a pointer to zero-terminated text, copied
//               'F'       a pointer to an MRSTRING, whose 6 bytes (and the
//                         ownership of its characters) are taken over
//               anything else: no result
//
// Far addresses are never handed out: each by-reference argument is resolved
// and bounds-checked for exactly its own bytes, copied into a native buffer
// for the call, and copied back afterwards, so the native side sees its
// argument and nothing around it and its writes land in the BASIC variable.
// Writes into the module block (string constants) are not copied back.
#pragma once
#include <ffi.h>

#include <cstdint>

#include "common/visibility.h"

namespace mirel::native {

constexpr int MAX_NATIVE_PARAMETERS = 64;

enum class ArgumentKind : uint8_t {
  INT16,
  INT32,
  DOUBLE,
  INT16_REF,
  INT32_REF,
  DOUBLE_REF,
  TEXT,    // 'C'
  STRING,  // 'F'
};

struct NativeSignature {
  char kind = 0;    // 'C' or 'P'
  char result = 0;  // the result letter
  uint8_t count = 0;
  uint16_t blockBytes = 0;  // size of the argument block the letters describe
  ArgumentKind arguments[MAX_NATIVE_PARAMETERS] = {};
  uint16_t offsets[MAX_NATIVE_PARAMETERS] = {};  // of each parameter in the block
};

// Reads the letters of a decorated name. False for a name that is not of the
// C or PASCAL kind, or that holds a letter no native call can take (records,
// arrays, optional marks, more than MAX_NATIVE_PARAMETERS parameters).
MIREL_EXPORT bool parseSignature(const char* decoratedName, NativeSignature& signature);

// DATATYPE of the result letter as link entries record it (8: none).
MIREL_EXPORT int16_t resultDataType(const NativeSignature& signature);

// A function with its signature and the libffi call description made from
// it. Prepare once; the record must not move afterwards.
struct NativeProcedure {
  void* function = nullptr;
  NativeSignature signature;
  ffi_type* argumentTypes[MAX_NATIVE_PARAMETERS] = {};
  ffi_cif cif{};
  decltype(&::ffi_call) call = nullptr;  // libffi's, as loaded (call_library.h)
};

// Fills argumentTypes, cif and call from signature; false when libffi cannot
// be loaded or refuses.
MIREL_EXPORT bool prepareProcedure(NativeProcedure& procedure);

// Calls the function with the argument block (blockBytes must be the
// signature's). The result goes into the 32-byte result area in the form the
// machine reads by DATATYPE: I/L the integer, D the double, C the native
// text pointer, F the 6 bytes of the MRSTRING. Returns 0 or an error code:
// 101 for an argument address that does not resolve, 992 for a block of the
// wrong size.
short callProcedure(const NativeProcedure& procedure, const unsigned char* block,
                    uint16_t blockBytes, unsigned char* result);

// The machine's invoker of native link entries: `procedure` is the
// NativeProcedure the host's resolver put into the entry's target.
short invokeNativeProcedure(void* procedure, const unsigned char* arguments, uint16_t argBytes,
                            int16_t resultType, unsigned char* result);

}  // namespace mirel::native
