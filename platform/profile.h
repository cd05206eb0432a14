// The system settings the language reads: the "intl" keys sDecimal,
// sThousand and sCurrency. Their values come from the environment's locale
// (LC_ALL, LC_NUMERIC, LC_MONETARY, LANG), read once, with ".", "," and "$"
// where the locale gives nothing or nothing Windows-1252 can show. The
// environment variables MIREL_SDECIMAL, MIREL_STHOUSAND and MIREL_SCURRENCY
// override them when set and not empty; they are read on every call.
#pragma once
#include <string_view>

#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

// The value of `key` in `section` (both compared without regard to case),
// in Windows-1252; `defaultValue` for every other section and key.
CoreString profileString(std::string_view section, std::string_view key,
                         std::string_view defaultValue);

}  // namespace corekit
#pragma GCC visibility pop
