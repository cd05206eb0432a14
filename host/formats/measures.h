// Lengths and colours as the XML formats write them. The model's lengths
// are 1/100 mm; ODF writes lengths with units ("2.54cm", "1in", "12pt"),
// Office Open XML in twentieths of a point (twips) or half points.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mirel::formats {

// "2.5cm", "10mm", "1in", "12pt", "1pc", "96px" as 1/100 mm; false when
// it is no length.
bool parseLength(std::string_view text, int32_t& hundredthsMm);
// 1/100 mm as centimetres ("2.001cm").
std::string formatLength(int32_t hundredthsMm);
// "12pt" (or "12.5pt") as whole points; false otherwise.
bool parsePoints(std::string_view text, int16_t& points);
// "#RRGGBB" as 0xRRGGBB; false otherwise.
bool parseColor(std::string_view text, int32_t& color);
std::string formatColor(int32_t color);  // "#rrggbb"

inline int32_t twipsToHundredthsMm(long twips) { return int32_t((twips * 127 + 36) / 72); }
inline long hundredthsMmToTwips(int32_t v) { return (long(v) * 72 + 63) / 127; }

// A whole number of the text, false when it is none (or out of range).
bool parseInt(std::string_view text, long& value);

}  // namespace mirel::formats
