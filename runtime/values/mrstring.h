// MRSTRING: the run time's 6-byte string value. It either owns a far block
// holding its characters (plus a NUL) or borrows characters that live
// elsewhere (image constants, fixed-length fields).
//
// Characters are only ever read inside a live far block: a borrowed text
// whose block is gone reads as the empty string. Negative lengths give the
// empty string; texts measured up to their NUL are cut at 32767 bytes. A
// failed allocation reports ERR_OUT_OF_MEMORY through VM::SETERROR.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/visibility.h"
#include "platform/far_memory.h"

#pragma pack(push, 1)
struct MIREL_EXPORT MRSTRING {
  corekit::FarPtr text;  // first character, or null when empty
  uint16_t info;         // bits 0..14 length, bit 15 owned

  static constexpr uint16_t OWNED = 0x8000;
  static constexpr uint16_t MAXLEN = mirel::MAX_STRING_LENGTH;

  // Release, then borrow text: length 0 means up to the NUL. A text inside
  // the block this string owns is copied instead, since that block goes.
  void SET(corekit::FarPtr text, short length);
  // Deep copy when the source owns its text, else share its borrowed text.
  // SET and COPY from the string itself keep its value.
  void SET(const MRSTRING& source);
  // Release, then take over the characters the source owns, without a
  // copy; the source becomes empty. A source that owns nothing is SET.
  void TAKE(MRSTRING& source);
  // count copies of c.
  void COPY(char c, short count);
  // Owned copy of length bytes at text (0: up to the NUL); empty when text is
  // null or begins with NUL.
  void COPY(corekit::FarPtr text, short length);
  // COPY from native characters (host and library code).
  void COPYNATIVE(const char* text, short length);
  void COPY(const MRSTRING& source);
  // Owned copy of up to count bytes from the 0-based from; count 0 means the
  // whole tail. Every byte is copied, NULs included.
  MRSTRING SUBSTR(short from, short count) const;
  // As SUBSTR, except that a part of one character is its ONECHAR string:
  // the string functions take single characters without allocating.
  MRSTRING PART(short from, short count) const;
  // The borrowed string of the one character c. Its text lies in the far
  // table of the 256 one-character texts (each the byte and a NUL), made on
  // first use and kept for good; empty when that table cannot be made.
  static MRSTRING ONECHAR(unsigned char c);
  // The far address of that table, or null when memory is short.
  static corekit::FarPtr CHARTABLE();
  // UPPER, LOWER and INSERT first give a borrowed string its own copy.
  void UPPER();
  void LOWER();
  void INSERT(short position, const MRSTRING& source);
  void DELETE();

  // Never null: the characters, or a static text of NULs when there are none
  // (then still length() bytes may be read). NUL-terminated when owned or
  // empty; a borrowed text is exactly length() bytes. Native address, valid
  // until the string changes.
  const char* chars() const;
  // Far address of the characters (a static empty text's far address when empty).
  corekit::FarPtr farChars() const;
  short length() const { return short(info & MAXLEN); }
  bool owned() const { return (info & OWNED) != 0; }
  operator short() const { return length(); }
  // Three-way: byte by byte as unsigned bytes, a prefix before its extensions.
  int operator==(const MRSTRING& other) const;
  int operator+=(const MRSTRING& other);
};
#pragma pack(pop)
static_assert(sizeof(MRSTRING) == 6);
