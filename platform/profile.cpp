/*
 * Answers a settings lookup in layers: a non-empty environment variable wins, then the cached
 * locale value, then a fixed fallback. The locale is consulted only when a lookup first gets that
 * far, and one index links a key, its variable and its cached value.
 */
#include "platform/profile.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "platform/charset.h"

namespace corekit {

namespace {

struct IntlKey {
  const char* name;
  const char* environment;
  const char* fallback;
};
// The order must match the texts array in localeValue, which is filled and read by the same index.
constexpr IntlKey INTL_KEYS[] = {
    {"sDecimal", "MIREL_SDECIMAL", "."},
    {"sThousand", "MIREL_STHOUSAND", ","},
    {"sCurrency", "MIREL_SCURRENCY", "$"},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z are folded, 'A' (65) to 'a' (97), so the comparison does not depend on the
    // locale.
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A text of the locale (in its codeset) in Windows-1252; false when it is
// empty or has a character Windows-1252 lacks.
bool localeText(const char* text, const char* codeset, CoreString& out) {
  if (!text || !*text) return false;
  uint32_t replaced = 0;
  return namedTextToSystem(text, codeset, out, &replaced) && replaced == 0 && !out.empty();
}

// The three locale values in Windows-1252, read once.
struct LocaleValues {
  CoreString values[3];
  bool read = false;
};
LocaleValues g_locale;

const CoreString& localeValue(size_t index) {
  if (!g_locale.read) {
    // Set before the attempt, so a locale that cannot be created is not tried again and the
    // fallbacks stay.
    g_locale.read = true;
    locale_t loc = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_MONETARY_MASK, "", locale_t(0));
    if (loc) {
      // localeconv reports the calling thread's locale, so loc is installed briefly. Its texts
      // must be converted before loc is freed, because they may point into it.
      locale_t previous = uselocale(loc);
      const lconv* conventions = localeconv();
      const char* codeset = nl_langinfo_l(CODESET, loc);
      const char* texts[3] = {conventions->decimal_point, conventions->thousands_sep,
                              conventions->currency_symbol};
      for (size_t i = 0; i < 3; ++i)
        if (!localeText(texts[i], codeset, g_locale.values[i])) g_locale.values[i].clear();
      uselocale(previous);
      freelocale(loc);
    }
    // An empty value here means the locale gave nothing usable.
    for (size_t i = 0; i < 3; ++i)
      if (g_locale.values[i].empty()) g_locale.values[i].assign(INTL_KEYS[i].fallback);
  }
  return g_locale.values[index];
}

}  // namespace

CoreString profileString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) {
  if (!sameIgnoringCase(section, "intl")) return CoreString(defaultValue);
  for (size_t i = 0; i < 3; ++i) {
    if (!sameIgnoringCase(key, INTL_KEYS[i].name)) continue;
    const char* overridden = std::getenv(INTL_KEYS[i].environment);
    if (overridden && *overridden) {
      CoreString value;
      consoleTextToSystem(overridden, value);
      return value;
    }
    return localeValue(i);
  }
  return CoreString(defaultValue);
}

}  // namespace corekit
