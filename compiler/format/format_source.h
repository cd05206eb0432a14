// The source formatter behind `mirel fmt`: keywords in upper case, every
// name spelt as its first occurrence in the text spells it (the names of
// built-in functions, host commands and host constants in upper case, as
// their tables spell them), blocks indented, one space around binary
// operators and after commas. It changes only blanks and the case of
// keywords and names, and never the number of lines, so the formatted
// program compiles to the same image. No I/O.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/visibility.h"

namespace mirel::format {

struct FormatOptions {
  int indentWidth = 2;  // blanks per block level
};

struct FormatResult {
  int16_t status = 0;  // 0, or ERR_OUT_OF_MEMORY (text then empty)
  bool changed = false;
  std::string text;
  // Lines kept exactly as written: longer than a source line may be, with a
  // character the formatter leaves alone, or too long once formatted.
  uint32_t keptLines = 0;
};

MIREL_EXPORT FormatResult FormatSource(std::string_view text, const FormatOptions& options = {});

}  // namespace mirel::format
