// Failures of the loader: a message number and the text for its "%s".
#pragma once
#include <cstdint>
#include <cstdio>

#include "common/error_codes.h"

namespace mirel {

struct LoadError {
  int16_t code = ERR_NONE;
  char argument[80] = {};  // at most 79 characters, as the machine's ERRTEXT
  // Why, when the message alone would mislead (a library refused, not
  // missing); shown after the message. A static text, or null.
  const char* reason = nullptr;

  void set(int16_t errorCode, const char* text) {
    code = errorCode;
    reason = nullptr;
    std::snprintf(argument, sizeof argument, "%s", text ? text : "");
  }
  explicit operator bool() const { return code != ERR_NONE; }
};

}  // namespace mirel
