/*
 * Converts lengths, font sizes, colours and whole numbers between text and the model's integers.
 * The length and point parsers share one helper that splits number from unit. They and the colour
 * parser set their result only when they return true, so a caller's old value survives bad input.
 */
#include "host/formats/measures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mirel::formats {

namespace {

// Works on a copy because strtod needs a terminating null. `unit` points into the caller's text,
// not into the copy, so it outlives this call: "2.5cm" gives 2.5 and "cm". The finite test refuses
// "inf" and "nan".
bool parseNumber(std::string_view text, double& value, std::string_view& unit) {
  std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return false;
  unit = text.substr(size_t(end - begin));
  return true;
}

}  // namespace

bool parseLength(std::string_view text, int32_t& hundredthsMm) {
  double v;
  std::string_view unit;
  if (!parseNumber(text, v, unit)) return false;
  double mm;
  if (unit == "cm")
    mm = v * 10;
  else if (unit == "mm")
    mm = v;
  else if (unit == "in" || unit == "inch")
    mm = v * 25.4;
  else if (unit == "pt")
    mm = v * 25.4 / 72;
  else if (unit == "pc")
    mm = v * 25.4 / 6;
  else if (unit == "px")
    mm = v * 25.4 / 96;
  else
    return false;
  // "12pt" is 12 * 25.4 / 72 = 4.233 mm and rounds to 423. The bound keeps the cast within
  // int32_t.
  double h = std::round(mm * 100);
  if (h > 2e9 || h < -2e9) return false;
  hundredthsMm = int32_t(h);
  return true;
}

std::string formatLength(int32_t hundredthsMm) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3fcm", hundredthsMm / 1000.0);
  return buffer;
}

bool parsePoints(std::string_view text, int16_t& points) {
  double v;
  std::string_view unit;
  if (!parseNumber(text, v, unit) || unit != "pt" || v < 1 || v > 1638) return false;
  // Halves round away from zero, so 12.5 becomes 13.
  points = int16_t(std::lround(v));
  return true;
}

bool parseColor(std::string_view text, int32_t& color) {
  if (text.size() != 7 || text[0] != '#') return false;
  long v = 0;
  for (char c : text.substr(1)) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  color = int32_t(v);
  return true;
}

std::string formatColor(int32_t color) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%06x", unsigned(color) & 0xFFFFFF);
  return buffer;
}

bool parseInt(std::string_view text, long& value) {
  if (text.empty() || text.size() > 12) return false;
  std::string s(text);
  char* end = nullptr;
  // `value` is written even when trailing characters make the result false: "12a" leaves 12 in it.
  value = std::strtol(s.c_str(), &end, 10);
  return end && *end == 0;
}

}  // namespace mirel::formats
