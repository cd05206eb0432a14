#include "runtime/values/mrstring.h"

#include <cstring>

#include "runtime/vm/vm.h"

using corekit::FAR_NULL;
using corekit::FarPtr;

namespace {

// Read in place of characters that are not there (an empty string, or a
// borrowed text whose block is gone). As long as the longest string, so a
// caller that reads length() bytes from chars() stays inside it.
const char g_zeros[MRSTRING::MAXLEN + 1] = {};

// The far empty text, one NUL byte. Allocated when the library loads, so it
// exists before any cap on far memory is set.
FarPtr g_emptyFar = FAR_NULL;
FarPtr emptyFarText() {
  if (!g_emptyFar) {
    g_emptyFar = corekit::farAllocZero(1, corekit::FAR_KIND_MACHINE);
    corekit::farMakePermanent(g_emptyFar);  // shared by every empty string: never released
  }
  return g_emptyFar;
}
const struct EmptyFarAtLoad {
  EmptyFarAtLoad() { emptyFarText(); }
} g_emptyFarAtLoad;

// The characters of s and how many there are; null and 0 when s is empty
// or its characters do not lie wholly inside a live block.
const unsigned char* viewOf(const MRSTRING& s, uint32_t& n) {
  n = uint32_t(s.length());
  const unsigned char* p = n ? corekit::farResolve(s.text, n) : nullptr;
  if (!p) n = 0;
  return p;
}

// Length of the zero-terminated text at p, cut at MAXLEN and at the end of
// its block; -1 when p does not point into a live block.
int scanLength(FarPtr p) {
  uint32_t room = corekit::farRemaining(p);
  if (!room) return -1;
  if (room > MRSTRING::MAXLEN) room = MRSTRING::MAXLEN;
  const unsigned char* q = corekit::farResolve(p, room);
  const void* nul = std::memchr(q, 0, room);
  return nul ? int(static_cast<const unsigned char*>(nul) - q) : int(room);
}

// Whether far address p lies in the block that s owns.
bool inOwnBlock(const MRSTRING& s, FarPtr p) {
  return s.owned() && s.text && corekit::farSelector(s.text) == corekit::farSelector(p);
}

// Releases the text a string owned, after the string let go of it: the
// string itself may lie in that block, so nothing is written after this.
// Only a live block of string text is released; anything else (a pointer a
// program forged to an array, a record or the machine's own memory, an
// inner or stale address) is left alone and is error 101.
void releaseText(FarPtr old, bool owned) {
  if (owned && !corekit::farFreeKind(old, corekit::FAR_KIND_STRING)) VM::SETERROR(ERR_BAD_POINTER);
}

// Makes s the borrowed text (text, info) and then releases what it owned.
void replaceBorrowed(MRSTRING& s, FarPtr text, uint16_t info) {
  const FarPtr old = s.text;
  const bool owned = s.owned();
  s.text = text;
  s.info = info;
  releaseText(old, owned);
}

// s owns `block` with n characters now. A string that lies in the running
// machine's stack (a local or a temporary) is marked there, so that the
// machine can release it when it abandons the slot.
void adopt(MRSTRING& s, FarPtr block, uint32_t n) {
  s.text = block;
  s.info = uint16_t(n | MRSTRING::OWNED);
  if (CPU != nullptr) CPU->noteStackString(&s);
}

// s owns the new `block` of n characters; what it owned before goes last.
void replaceOwned(MRSTRING& s, FarPtr block, uint32_t n) {
  const FarPtr old = s.text;
  const bool owned = s.owned();
  adopt(s, block, n);
  releaseText(old, owned);
}

FarPtr allocText(uint32_t bytes) {
  return corekit::farAlloc(uint16_t(bytes), corekit::FAR_KIND_STRING);
}

// Makes s an owned copy of the n bytes (n > 0) at src. The source is read
// before the block s owned is released (it may lie there). On allocation
// failure: ERR_OUT_OF_MEMORY, s empty.
void takeCopy(MRSTRING& s, const void* src, uint32_t n) {
  // A string block s owns that holds n characters and the NUL, or can be
  // lengthened to hold them where it is, takes them in place: no block is
  // made or released. Its native address stays, so src (which may lie in
  // it) stays valid, hence memmove.
  if (s.owned() && corekit::farKindAt(s.text) == corekit::FAR_KIND_STRING) {
    const uint32_t size = corekit::farBlockSize(s.text);
    const corekit::FarGrowResult grown = size == n + 1  ? corekit::FAR_GROWN
                                         : size < n + 1 ? corekit::farGrow(s.text, uint16_t(n + 1))
                                                        : corekit::FAR_GROW_NO_ROOM;
    if (grown == corekit::FAR_GROWN) {
      unsigned char* dst = corekit::farResolve(s.text, n + 1);
      std::memmove(dst, src, n);
      dst[n] = 0;
      adopt(s, s.text, n);
      return;
    }
    if (grown == corekit::FAR_GROW_FAILED) {  // counted as the allocation that failed
      s.DELETE();
      VM::SETERROR(ERR_OUT_OF_MEMORY);
      return;
    }
  }
  FarPtr block = allocText(n + 1);
  if (!block) {
    s.DELETE();
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return;
  }
  unsigned char* dst = corekit::farResolve(block, n + 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
  replaceOwned(s, block, n);
}

// Gives a borrowed string its own copy before its characters change. False
// when there is nothing to change (an empty string, or a borrowed text that
// is gone: s becomes empty) or memory runs out (ERR_OUT_OF_MEMORY, s unchanged).
bool makeOwned(MRSTRING& s) {
  if (s.owned()) return true;
  uint32_t n;
  const unsigned char* src = viewOf(s, n);
  if (!src) {
    s.DELETE();
    return false;
  }
  FarPtr block = allocText(n + 1);
  if (!block) {
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return false;
  }
  unsigned char* dst = corekit::farResolve(block, n + 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
  adopt(s, block, n);
  return true;
}

}  // namespace

void MRSTRING::DELETE() { replaceBorrowed(*this, FAR_NULL, 0); }

void MRSTRING::SET(FarPtr source, short length) {
  if (!source || length < 0) {
    DELETE();
    return;
  }
  int n = length ? length : scanLength(source);
  if (n < 0) {
    DELETE();
    return;
  }
  if (inOwnBlock(*this, source)) {
    // Borrowing from the block about to be released would leave a dangling
    // text: take a copy instead.
    const unsigned char* src = n ? corekit::farResolve(source, uint32_t(n)) : nullptr;
    if (!src) {
      DELETE();
      return;
    }
    takeCopy(*this, src, uint32_t(n));
    return;
  }
  replaceBorrowed(*this, source, uint16_t(n));
}

void MRSTRING::SET(const MRSTRING& source) {
  if (&source == this) return;
  if (source.owned()) {
    COPY(source);
    return;
  }
  FarPtr p = source.text;
  uint16_t n = p ? uint16_t(source.length()) : 0;
  if (inOwnBlock(*this, p)) {
    uint32_t k;
    const unsigned char* src = viewOf(source, k);
    if (!src) {
      DELETE();
      return;
    }
    takeCopy(*this, src, k);
    return;
  }
  replaceBorrowed(*this, p, n);
}

void MRSTRING::TAKE(MRSTRING& source) {
  if (&source == this) return;
  if (!source.owned() || source.text == FAR_NULL) {
    SET(source);
    source.DELETE();
    return;
  }
  if (owned() && text == source.text) {
    // Two strings never own one block; of a forged pair that claims to,
    // this one keeps it and the source lets go without releasing it.
    info = source.info;
    source.text = FAR_NULL;
    source.info = 0;
    return;
  }
  const FarPtr old = text;
  const bool wasOwned = owned();
  adopt(*this, source.text, uint32_t(source.length()));
  source.text = FAR_NULL;
  source.info = 0;
  releaseText(old, wasOwned);
}

void MRSTRING::COPY(char c, short count) {
  if (count <= 0) {
    DELETE();
    return;
  }
  FarPtr block = allocText(uint32_t(count) + 1);
  if (!block) {
    DELETE();
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return;
  }
  unsigned char* dst = corekit::farResolve(block, uint32_t(count) + 1);
  std::memset(dst, static_cast<unsigned char>(c), size_t(count));
  dst[count] = 0;
  replaceOwned(*this, block, uint32_t(count));
}

void MRSTRING::COPY(FarPtr source, short length) {
  const unsigned char* first = source ? corekit::farResolve(source, 1) : nullptr;
  if (!first || *first == 0 || length < 0) {
    DELETE();
    return;
  }
  uint32_t n = length ? uint32_t(length) : uint32_t(scanLength(source));
  const unsigned char* src = corekit::farResolve(source, n);
  if (!src) {
    DELETE();
    return;
  }
  takeCopy(*this, src, n);
}

void MRSTRING::COPYNATIVE(const char* source, short length) {
  if (!source || *source == 0 || length < 0) {
    DELETE();
    return;
  }
  uint32_t n = length ? uint32_t(length) : uint32_t(strnlen(source, MAXLEN));
  takeCopy(*this, source, n);
}

void MRSTRING::COPY(const MRSTRING& source) {
  if (&source == this) {
    makeOwned(*this);
    return;
  }
  uint32_t n;
  const unsigned char* src = viewOf(source, n);
  if (!src) {
    DELETE();
    return;
  }
  takeCopy(*this, src, n);
}

namespace {

// The characters of the part of s that SUBSTR(from, count) takes, and how
// many there are (0: none).
const unsigned char* partOf(const MRSTRING& s, short from, short count, uint32_t& n) {
  uint32_t len;
  const unsigned char* src = viewOf(s, len);
  if (from < 0) from = 0;
  if (count < 0) count = MRSTRING::MAXLEN;
  n = 0;
  if (uint32_t(from) >= len) return nullptr;
  // A count of 0 asks for the whole tail; it never reaches past this string.
  n = len - uint32_t(from);
  if (count != 0 && uint32_t(count) < n) n = uint32_t(count);
  return src + from;
}

}  // namespace

MRSTRING MRSTRING::SUBSTR(short from, short count) const {
  MRSTRING result{FAR_NULL, 0};
  uint32_t n;
  const unsigned char* src = partOf(*this, from, count, n);
  if (n) takeCopy(result, src, n);
  return result;
}

MRSTRING MRSTRING::PART(short from, short count) const {
  uint32_t n;
  const unsigned char* src = partOf(*this, from, count, n);
  if (n == 1 && CHARTABLE()) return ONECHAR(*src);
  MRSTRING result{FAR_NULL, 0};
  if (n) takeCopy(result, src, n);
  return result;
}

FarPtr MRSTRING::CHARTABLE() {
  static FarPtr table = FAR_NULL;
  if (table == FAR_NULL) {
    table = corekit::farAlloc(512, corekit::FAR_KIND_MACHINE);
    if (unsigned char* p = corekit::farResolve(table, 512)) {
      corekit::farMakePermanent(table);  // borrowed by every one-character string
      for (int c = 0; c < 256; ++c) {
        p[2 * c] = uint8_t(c);
        p[2 * c + 1] = 0;
      }
    }
  }
  return table;
}

// Made when the library loads, as the far empty text, so it exists before
// any cap on far memory is set.
namespace {
const struct CharTableAtLoad {
  CharTableAtLoad() { MRSTRING::CHARTABLE(); }
} g_charTableAtLoad;
}  // namespace

MRSTRING MRSTRING::ONECHAR(unsigned char c) {
  const FarPtr table = CHARTABLE();
  return table ? MRSTRING{corekit::farAdd(table, 2 * c), 1} : MRSTRING{FAR_NULL, 0};
}

void MRSTRING::UPPER() {
  if (!makeOwned(*this)) return;
  uint32_t n;
  auto* p = const_cast<unsigned char*>(viewOf(*this, n));
  for (uint32_t i = 0; i < n; ++i)
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<unsigned char>(p[i] - 32);
}

void MRSTRING::LOWER() {
  if (!makeOwned(*this)) return;
  uint32_t n;
  auto* p = const_cast<unsigned char*>(viewOf(*this, n));
  for (uint32_t i = 0; i < n; ++i)
    if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<unsigned char>(p[i] + 32);
}

void MRSTRING::INSERT(short position, const MRSTRING& source) {
  if (!makeOwned(*this) || position < 0) return;
  uint32_t len;
  auto* dst = const_cast<unsigned char*>(viewOf(*this, len));
  if (uint32_t(position) >= len) return;
  // Read after makeOwned: the source may be this string.
  uint32_t n;
  const unsigned char* src = viewOf(source, n);
  if (position + n > len) n = len - uint32_t(position);
  if (n) std::memmove(dst + position, src, n);
}

const char* MRSTRING::chars() const {
  uint32_t n;
  const unsigned char* p = viewOf(*this, n);
  return p ? reinterpret_cast<const char*>(p) : g_zeros;
}

FarPtr MRSTRING::farChars() const { return length() && text ? text : emptyFarText(); }

int MRSTRING::operator==(const MRSTRING& other) const {
  uint32_t a, b;
  const unsigned char* x = viewOf(*this, a);
  const unsigned char* y = viewOf(other, b);
  // Byte by byte as unsigned bytes; a prefix sorts before its extensions.
  uint32_t common = a < b ? a : b;
  int c = common == 0 ? 0 : std::memcmp(x, y, common);
  if (c != 0) return c;
  return int(a) - int(b);
}

int MRSTRING::operator+=(const MRSTRING& other) {
  uint32_t a, b;
  const unsigned char* x = viewOf(*this, a);
  const unsigned char* y = viewOf(other, b);
  if (a + b == 0) return 0;
  if (a + b > MAXLEN) b = MAXLEN - a;
  if (b == 0 && owned()) return 0;
  const uint16_t size = uint16_t(a + b + 1);
  // A block this string owns alone, holding exactly its characters and the
  // NUL, is lengthened in place when it has room: its native address stays,
  // so y is still valid, and y may lie in it (this string itself, or a text
  // borrowed from it) but never past its NUL, hence memmove.
  if (owned() && a != 0 && corekit::farBlockSize(text) == a + 1) {
    switch (corekit::farGrow(text, size)) {
      case corekit::FAR_GROWN: {
        unsigned char* dst = corekit::farResolve(text, size);
        if (b == 1)
          dst[a] = *y;  // one character (CHR$): no call
        else if (b)
          std::memmove(dst + a, y, b);
        dst[a + b] = 0;
        adopt(*this, text, a + b);
        return 0;
      }
      case corekit::FAR_GROW_FAILED:
        VM::SETERROR(ERR_OUT_OF_MEMORY);
        return 0;
      case corekit::FAR_GROW_NO_ROOM:
        break;
    }
  }
  FarPtr block = allocText(size);
  if (!block) {
    VM::SETERROR(ERR_OUT_OF_MEMORY);
    return 0;
  }
  unsigned char* dst = corekit::farResolve(block, size);
  if (a) std::memcpy(dst, x, a);
  if (b) std::memcpy(dst + a, y, b);
  dst[a + b] = 0;
  replaceOwned(*this, block, a + b);
  return 0;
}
