// Reading a decorated name: BASE#<kind><result><parameters>, e.g.
// "ABS#XDD", "SETFONT#CVFIII", "C$M#BVR". The first '#' ends the base; the
// kind is one of the calling-kind letters "CPBX", the result a type letter
// (V for none), then one letter per parameter ('.' marks the rest as
// optional). The compiler builds these names; everything that reads one
// (the loader, the resolvers, the machine's calls, the debugger) splits it
// here.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

namespace mirel {

// The longest decorated name the compiler builds (its buffer holds one more
// byte, the terminating NUL).
constexpr size_t DECORATED_NAME_MAX = 255;

struct DecoratedName {
  std::string_view base;        // before the first '#'; the whole name without one
  char kind = 0;                // the letter after '#', 0 when there is none
  char result = 0;              // the letter after the kind, 0 when there is none
  const char* parameters = "";  // the letters after the result (NUL-terminated)
  // '#' with kind and result letters, within DECORATED_NAME_MAX: the
  // parameter letters can be trusted.
  bool wellFormed = false;
};

// Splits `name` (null reads as ""). The parts point into `name`.
inline DecoratedName parseDecoratedName(const char* name) {
  DecoratedName d;
  if (name == nullptr) return d;
  const char* hash = std::strchr(name, '#');
  if (hash == nullptr) {
    d.base = name;
    return d;
  }
  d.base = std::string_view(name, size_t(hash - name));
  d.kind = hash[1];
  if (d.kind == '\0') return d;
  d.result = hash[2];
  if (d.result == '\0') return d;
  d.parameters = hash + 3;
  d.wellFormed = strnlen(name, DECORATED_NAME_MAX + 1) <= DECORATED_NAME_MAX;
  if (!d.wellFormed) d.parameters = "";
  return d;
}

}  // namespace mirel
