/*
 * Carries a call from the machine to a native function through libffi. A signature is first parsed
 * from the letters of a decorated name, then prepared into a libffi description, and then used for
 * calls; each step relies on the one before. A call unpacks the packed argument block into local
 * slots, runs the function on those copies, copies referenced bytes back and writes the result in
 * the form its letter asks for. The machine enters through a global hook that is set during static
 * initialisation.
 */
#include "runtime/native/native_call.h"

#include <cstring>
#include <string>

#include "common/datatype.h"
#include "common/decorated_name.h"
#include "common/error_codes.h"
#include "common/memory_access.h"
#include "platform/far_memory.h"
#include "runtime/native/call_library.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

namespace mirel::native {

namespace {

// Installs the invoker when the run time is loaded, so that native link
// entries work without the host doing anything beyond resolving them.
[[maybe_unused]] const bool g_installed = (vm::g_nativeInvoker = invokeNativeProcedure, true);

constexpr uint32_t MAX_TEXT = MRSTRING::MAXLEN;

// blockBytes is the space taken in the argument block, not the size of the thing referred to: 'd'
// takes 4 bytes there although its double has 8.
struct Letter {
  char letter;
  ArgumentKind kind;
  uint16_t blockBytes;
};
constexpr Letter PARAMETER_LETTERS[] = {
    {'I', ArgumentKind::INT16, 2},     {'L', ArgumentKind::INT32, 4},
    {'D', ArgumentKind::DOUBLE, 8},    {'i', ArgumentKind::INT16_REF, 4},
    {'l', ArgumentKind::INT32_REF, 4}, {'d', ArgumentKind::DOUBLE_REF, 4},
    {'C', ArgumentKind::TEXT, 4},      {'F', ArgumentKind::STRING, 4},
};

const Letter* findLetter(char c) {
  for (const Letter& l : PARAMETER_LETTERS)
    if (l.letter == c) return &l;
  return nullptr;
}

// Gives 0 for TEXT and STRING, which callProcedure sizes itself before it would ask here.
uint16_t referentBytes(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::INT16_REF:
      return 2;
    case ArgumentKind::INT32_REF:
      return 4;
    case ArgumentKind::DOUBLE_REF:
      return 8;
    default:
      return 0;
  }
}

ffi_type* argumentType(const CallLibrary& ffi, ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::INT16:
      return ffi.sint16;
    case ArgumentKind::INT32:
      return ffi.sint32;
    case ArgumentKind::DOUBLE:
      return ffi.double_;
    default:
      return ffi.pointer;
  }
}

ffi_type* resultType(const CallLibrary& ffi, const NativeSignature& s) {
  switch (s.result) {
    case 'I':
      return ffi.sint16;
    case 'L':
      return ffi.sint32;
    case 'D':
      return s.kind == 'C' ? ffi.double_ : ffi.pointer;
    case 'C':
    case 'F':
      return ffi.pointer;
    default:
      return ffi.void_;
  }
}

// One argument as the native side receives it: a value, or a pointer to a
// native copy of the argument's bytes.
struct ArgumentSlot {
  union {
    int16_t i16;
    int32_t i32;
    double d;
    unsigned char bytes[8];
  } value;
  void* pointer;
  unsigned char* home;  // where the bytes go back, null for values and read-only places
  uint32_t homeBytes;
};

}  // namespace

// s is reset first and filled along the way, so after a false return it may hold part of a
// signature and must not be used.
bool parseSignature(const char* name, NativeSignature& s) {
  s = NativeSignature{};
  DecoratedName decorated = parseDecoratedName(name);
  if (!decorated.wellFormed || (decorated.kind != 'C' && decorated.kind != 'P')) return false;
  s.kind = decorated.kind;
  s.result = decorated.result;
  const char* letters = decorated.parameters;
  size_t count = std::strlen(letters);
  // Checked before the loop because sizes, arguments and offsets are fixed arrays. It also keeps
  // the block within 64 * 8 = 512 bytes, so the narrowing casts below lose nothing.
  if (count > MAX_NATIVE_PARAMETERS) return false;
  uint32_t bytes = 0;
  uint16_t sizes[MAX_NATIVE_PARAMETERS];
  for (size_t i = 0; i < count; ++i) {
    const Letter* l = findLetter(letters[i]);
    if (!l) return false;
    s.arguments[i] = l->kind;
    sizes[i] = l->blockBytes;
    bytes += l->blockBytes;
  }
  s.count = uint8_t(count);
  s.blockBytes = uint16_t(bytes);
  // CDECL: the first parameter lies lowest; PASCAL: the last one does.
  uint16_t at = 0;
  for (size_t k = 0; k < count; ++k) {
    size_t i = s.kind == 'C' ? k : count - 1 - k;
    s.offsets[i] = at;
    at = uint16_t(at + sizes[i]);
  }
  return true;
}

// The test for 0 is needed because strchr also finds the terminating NUL, which would make a
// missing letter look like a known one.
int16_t resultDataType(const NativeSignature& s) {
  // The result letters a native call takes, at the positions of their type codes.
  if (s.result == 0 || !std::strchr("ILDCF", s.result)) return DT_VOID;
  return int16_t(std::strchr(TYPE_LETTERS, s.result) - TYPE_LETTERS);
}

// libffi keeps the pointer to argumentTypes inside cif, which is why a moved or copied record
// would describe its arguments through the old one. The return value must be heeded: call is set
// before libffi accepts the description.
bool prepareProcedure(NativeProcedure& p) {
  const CallLibrary* ffi = callLibrary();
  if (ffi == nullptr) return false;
  for (int i = 0; i < p.signature.count; ++i)
    p.argumentTypes[i] = argumentType(*ffi, p.signature.arguments[i]);
  p.call = ffi->call;
  return ffi->prepCif(&p.cif, FFI_DEFAULT_ABI, p.signature.count, resultType(*ffi, p.signature),
                      p.argumentTypes) == FFI_OK;
}

short callProcedure(const NativeProcedure& p, const unsigned char* block, uint16_t blockBytes,
                    unsigned char* result) {
  const NativeSignature& s = p.signature;
  if (!p.function || !p.call || blockBytes != s.blockBytes || (blockBytes && !block))
    return ERR_INTERNAL;
  // The running module's code and string constants are never written.
  const VMDATA* image = THISVM ? THISVM->image : nullptr;
  uint16_t codeBlock = image ? corekit::farSelector(image->code) : 0;
  uint16_t constantBlock = image ? corekit::farSelector(image->constants) : 0;

  // libffi gets addresses into these arrays, and slot.pointer may point into its own slot or into
  // texts, so they must stay in place until the copying back is done.
  ArgumentSlot slots[MAX_NATIVE_PARAMETERS];
  void* values[MAX_NATIVE_PARAMETERS];
  std::string texts[MAX_NATIVE_PARAMETERS];
  for (int i = 0; i < s.count; ++i) {
    ArgumentSlot& slot = slots[i];
    slot = ArgumentSlot{};
    const unsigned char* at = block + s.offsets[i];
    switch (s.arguments[i]) {
      case ArgumentKind::INT16:
        slot.value.i16 = load<int16_t>(at);
        values[i] = &slot.value;
        continue;
      case ArgumentKind::INT32:
        slot.value.i32 = load<int32_t>(at);
        values[i] = &slot.value;
        continue;
      case ArgumentKind::DOUBLE:
        slot.value.d = load<double>(at);
        values[i] = &slot.value;
        continue;
      default:
        break;
    }
    // libffi wants the address of each argument, here that of the pointer itself, which is filled
    // in below or stays null.
    values[i] = &slot.pointer;
    corekit::FarPtr address = load<corekit::FarPtr>(at);
    if (address == corekit::FAR_NULL) continue;  // an omitted argument: a null pointer
    uint16_t selector = corekit::farSelector(address);
    bool writable = selector != codeBlock && selector != constantBlock;
    if (s.arguments[i] == ArgumentKind::TEXT) {
      uint32_t room = corekit::farRemaining(address);
      unsigned char* chars = room ? corekit::farResolve(address, room) : nullptr;
      if (!chars) return ERR_BAD_POINTER;
      if (room > MAX_TEXT) room = MAX_TEXT;
      const void* nul = std::memchr(chars, 0, room);
      // Without a NUL in reach the text is cut at room; std::string then supplies the terminator
      // for the native side.
      uint32_t length = nul ? uint32_t(static_cast<const unsigned char*>(nul) - chars) : room;
      texts[i].assign(reinterpret_cast<const char*>(chars), length);
      slot.pointer = texts[i].data();
      // Only the original length goes back: for "AB" two bytes are copied, so the NUL and what
      // follows it in the variable stay as they were.
      if (writable) slot.home = chars, slot.homeBytes = length;
      continue;
    }
    uint32_t size =
        s.arguments[i] == ArgumentKind::STRING ? sizeof(MRSTRING) : referentBytes(s.arguments[i]);
    unsigned char* home = corekit::farResolve(address, size);
    // Returning here leaves the variables untouched, since the function has not run and copying
    // back starts only after it.
    if (!home) return ERR_BAD_POINTER;
    std::memcpy(slot.value.bytes, home, size);
    slot.pointer = slot.value.bytes;
    if (writable) slot.home = home, slot.homeBytes = size;
  }

  // libffi widens integer results narrower than ffi_arg to a full ffi_arg, so they are read
  // through integer and then narrowed.
  union {
    ffi_arg integer;
    double number;
    void* pointer;
  } returned{};
  p.call(const_cast<ffi_cif*>(&p.cif), FFI_FN(p.function), &returned, s.count ? values : nullptr);

  // What the native side wrote goes back into the BASIC variables.
  for (int i = 0; i < s.count; ++i) {
    const ArgumentSlot& slot = slots[i];
    if (!slot.home) continue;
    const void* from = s.arguments[i] == ArgumentKind::TEXT
                           ? static_cast<const void*>(texts[i].data())
                           : static_cast<const void*>(slot.value.bytes);
    // Arguments go back in parameter order. If two refer to the same variable, each had its own
    // copy and the later one's bytes remain.
    std::memcpy(slot.home, from, slot.homeBytes);
  }

  // Clearing first makes a missing result, or a null pointer for 'D' or 'F', read as zero bytes.
  std::memset(result, 0, 8);
  switch (s.result) {
    case 'I':
      store<int16_t>(result, int16_t(returned.integer));
      break;
    case 'L':
      store<int32_t>(result, int32_t(returned.integer));
      break;
    case 'D':
      if (s.kind == 'C')
        store<double>(result, returned.number);
      else if (returned.pointer)
        store<double>(result, load<double>(returned.pointer));
      break;
    case 'C':
      // Only the address is stored, so the text must outlive this call until the machine has read
      // it.
      store<const char*>(result, static_cast<const char*>(returned.pointer));
      break;
    case 'F':
      if (returned.pointer) std::memcpy(result, returned.pointer, sizeof(MRSTRING));
      break;
    default:
      break;
  }
  return 0;
}

short invokeNativeProcedure(void* procedure, const unsigned char* arguments, uint16_t argBytes,
                            int16_t resultType, unsigned char* result) {
  const auto* p = static_cast<const NativeProcedure*>(procedure);
  // The link entry and the signature must agree on the type, or the machine would read the result
  // area in the wrong form.
  if (!p || resultType != resultDataType(p->signature)) return ERR_INTERNAL;
  return callProcedure(*p, arguments, argBytes, result);
}

}  // namespace mirel::native
