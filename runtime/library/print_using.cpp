// The PRINT USING format language: literal text, box options after '~',
// numeric fields (# , . ^ + - $$ ** **$) and string fields (! & \..\).
#include <cmath>
#include <cstring>

#include "platform/profile.h"
#include "runtime/library/number_format.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

using namespace mirel::library;

namespace {

// Characters that begin a numeric field when a '#' follows them.
bool isNumericRunChar(char c) { return c == '+' || c == '*' || c == '$' || c == '.'; }
// strchr also matches the terminating NUL, so 0 is ruled out first; otherwise the skipping loop in
// printNumberField would run on past the end of the format.
bool isNumericFieldChar(char c) { return c != 0 && std::strchr("#,.^+*$", c) != nullptr; }

// The first character of an "intl" setting, or the fallback.
char intlCharacter(const char* key, char fallback) {
  corekit::CoreString value = corekit::profileString("intl", key, std::string_view(&fallback, 1));
  return value.empty() ? fallback : value.chars()[0];
}

}  // namespace

// Copies literal text from formatPos up to the next field or the end of the format and leaves
// formatPos on the field's first character. The result tells whether the field suits the item:
// type 0 accepts whatever is left, 1 a numeric field, other values a string field.
bool VMPRINT::FILL(short fieldType) {
  if (format.empty()) return false;
  const std::string_view f = format.view();
  auto at = [&](uint32_t i) { return i < f.size() ? f[i] : '\0'; };
  uint32_t pos = formatPos;

  // "~4?Text" sets buttonSet 4 and boxKind 1 and leaves pos on the 'T'. A second digit or kind
  // letter ends the options and is literal text, so "~44" prints "4".
  if (pos == 0 && f[0] == '~') {
    // Box options: one button-set digit and one kind letter, each at most once.
    titleMode = 1;
    buttonSet = 0;
    boxKind = 0;
    bool haveButtons = false, haveKind = false;
    for (pos = 1; pos < f.size(); ++pos) {
      char c = f[pos];
      if (c >= '1' && c <= '5') {
        if (haveButtons) break;
        haveButtons = true;
        buttonSet = int16_t(c - '0');
      } else if (c == '?' || c == 'W' || c == 'E') {
        if (haveKind) break;
        haveKind = true;
        boxKind = c == '?' ? 1 : c == 'W' ? 2 : 3;
      } else {
        break;
      }
    }
  }

  while (pos < f.size()) {
    char c = f[pos];
    // "_#" prints a plain '#'. A '_' at the very end adds nothing and moves pos one past the end,
    // which the clamp after the loop takes back.
    if (c == '_') {
      if (pos + 1 < f.size()) append(std::string_view(&f[pos + 1], 1));
      pos += 2;
      continue;
    }
    if (c == '#' || c == '&' || c == '!' || c == '\\') break;
    // The run belongs to a field only if a '#' follows it directly; pos then stays on the run's
    // start, so that printNumberField sees the prefix. In "+5" the '+' is literal.
    if (isNumericRunChar(c)) {
      uint32_t end = pos;
      while (end < f.size() && isNumericRunChar(f[end])) ++end;
      if (at(end) == '#') break;
      append(f.substr(pos, end - pos));
      pos = end;
      continue;
    }
    append(std::string_view(&f[pos], 1));
    ++pos;
  }
  if (pos > f.size()) pos = uint32_t(f.size());
  formatPos = pos;

  char c = at(pos);
  switch (fieldType) {
    case 0:
      return pos < f.size();
    case 1:
      return c != 0 && std::strchr("+*$#.", c) != nullptr;
    default:
      return c != 0 && std::strchr("&!\\", c) != nullptr;
  }
}

// Copies the literal text behind the field just printed. If that reaches the end of the format,
// the position goes back to 0 and the next item starts the format again.
void VMPRINT::finishFormattedItem() {
  if (!FILL(0)) formatPos = 0;
}

void VMPRINT::FORMATONLY() {
  // An item always leaves text in the line or the format position moved.
  if (formatPos == 0 && line.empty()) FILL(0);
}

// Relies on FILL having left formatPos on a numeric field. The whole field is parsed and passed
// before the value is looked at, so a value that raises an error still uses up its field.
void VMPRINT::printNumberField(double value) {
  const std::string_view f = format.view();
  auto at = [&](uint32_t i) { return i < f.size() ? f[i] : '\0'; };
  uint32_t pos = formatPos;

  // A single '$' or '*' before the field is literal text.
  if ((at(pos) == '$' && at(pos + 1) != '$') || (at(pos) == '*' && at(pos + 1) != '*')) {
    append(f.substr(pos, 1));
    ++pos;
  }

  uint32_t positions = 0;
  bool dollar = false, sign = false, thousands = false, trailingSign = false;
  char fill = ' ';
  bool known = true;
  switch (at(pos)) {
    case '#':
    case ',':
    case '.':
      break;
    case '$':  // "$$": one position, a '$' before the number
      known = at(pos + 1) == '$';
      if (known) {
        pos += 2;
        positions = 1;
        dollar = true;
      }
      break;
    case '*':  // "**": one position, '*' fills; "**$" one more and a '$'
      known = at(pos + 1) == '*';
      if (known) {
        pos += 2;
        positions = 1;
        fill = '*';
        if (at(pos) == '$') {
          ++pos;
          ++positions;
          dollar = true;
        }
      }
      break;
    case '+':
      ++pos;
      positions = 1;
      sign = true;
      break;
    default:
      known = false;
      break;
  }
  if (!known) {
    VM::SETERROR(ERR_TYPE_MISMATCH);
    while (isNumericFieldChar(at(pos))) ++pos;
    formatPos = pos;
    return;
  }

  DigitFormat digits;
  for (char c = at(pos); c == '#' || c == ','; c = at(++pos)) {
    ++positions;
    if (c == ',' && !thousands) {
      thousands = true;
      digits.decimalPoint = intlCharacter("sDecimal", '.');
      digits.thousandsSeparator = intlCharacter("sThousand", ',');
    }
  }
  digits.thousands = thousands;
  if (at(pos) == '.') {
    int count = 0;
    for (++pos; at(pos) == '#'; ++pos) ++count;
    // "##.##" has 2 + 2 + 1 = 5 positions. Beyond 15, further '#' are skipped and add neither
    // decimals nor width.
    digits.decimals = count < 15 ? count : 15;
    positions += uint32_t(digits.decimals) + 1;
  }
  for (; at(pos) == '^'; ++pos) {
    ++positions;
    ++digits.exponentWidth;
  }
  // After a leading '+', a '-' stays in the format as literal text for the next FILL. The trailing
  // sign is not counted in positions.
  if (!sign && at(pos) == '-') {
    trailingSign = true;
    ++pos;
  }
  formatPos = pos;

  if (!std::isfinite(value)) {
    VM::SETERROR(ERR_OVERFLOW);
    return;
  }
  bool negative = value < 0;
  char text[NUMBER_TEXT_SIZE + 1];
  size_t n = 0;
  if (sign) text[n++] = negative ? '-' : '+';
  n += generateDigits(std::fabs(value), digits, text + n);

  // The '$' takes a position and follows the fill: "$$##" has 3 positions, so the digits "5" need
  // 2 and print as " $5". The digits "123" need 4 and print as "%123", without fill or '$'.
  size_t needed = n + (dollar ? 1 : 0);
  if (needed > positions) {
    // Too wide for its field: shown in full after a '%'.
    append("%");
  } else {
    append(fill, uint32_t(positions - needed));
    if (dollar) append("$");
  }
  append(std::string_view(text, n));
  if (trailingSign) append(negative ? "-" : " ");
}

// f[pos] is read without a range check, so FILL must have reported a string field first.
void VMPRINT::printStringField(std::string_view text) {
  const std::string_view f = format.view();
  uint32_t pos = formatPos;
  switch (f[pos]) {
    case '!':
      formatPos = pos + 1;
      if (!text.empty()) append(text.substr(0, 1));
      break;
    case '&':
      formatPos = pos + 1;
      ADD(text);
      break;
    default: {  // '\': as wide as the field with both backslashes
      size_t close = f.find('\\', pos + 1);
      uint32_t width = close == std::string_view::npos ? 1 : uint32_t(close - pos + 1);
      formatPos = pos + width;
      std::string_view shown = text.substr(0, width);
      append(shown);
      append(' ', width - uint32_t(shown.size()));
      break;
    }
  }
}
