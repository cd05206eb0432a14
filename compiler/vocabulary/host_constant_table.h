// The host application's named constants (SET_ON, TYP_DATEFLD ...), which a
// program uses without declaring them. Each becomes a LONG constant of the
// program's global scope when first named; a program's own CONST or
// variable of the same name hides it. TRUE is 1 here, not the -1 of the
// language's comparisons.
#pragma once
#include <cstdint>

namespace mirel {

struct HostConstant {
  const char* name;  // upper case; the empty string ends the table
  int32_t value;
};

constexpr int HOST_CONSTANT_COUNT = 39;

// HOST_CONSTANT_COUNT constants, then a record with the empty name.
extern const HostConstant HostConstantTable[];

// The constant named exactly `name` (upper case), or null.
const HostConstant* FindHostConstant(const char* name);

}  // namespace mirel
