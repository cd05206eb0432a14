// Character and paragraph attributes. Lengths are in 1/100 mm, as the
// commands give them; font sizes in points.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mirel::document {

enum CaseMap : int8_t {
  CASE_NONE = 0,
  CASE_UPPER = 1,
  CASE_LOWER = 2,
  CASE_TITLE = 3,
  CASE_SMALLCAPS = 4
};

struct CharAttrs {
  std::string font;   // empty: the style's font
  int16_t size = 12;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool outline = false;
  bool shadow = false;
  int16_t escapement = 0;  // percent of the size raised (> 0) or lowered (< 0)
  int16_t escapementSize = 100;
  int32_t color = -1;    // 0xRRGGBB, -1 automatic
  int32_t language = 0;  // 0: none given
  int8_t caseMap = CASE_NONE;
  double kerning = 0;
  std::string style;  // character style; empty: none
  std::string link;   // hyperlink target (a URL or "#bookmark"); empty: none

  bool operator==(const CharAttrs&) const = default;
};

// Paragraph adjustment, as SETPARAGRADJUST numbers it.
enum Adjust : int8_t { ADJUST_LEFT = 0, ADJUST_RIGHT = 1, ADJUST_CENTER = 2, ADJUST_BLOCK = 3 };

// Line spacing modes: the host constants LINE1 ... LINEFIX.
enum LineSpacing : int8_t {
  LINE_SINGLE = 1,
  LINE_ONE_AND_HALF = 2,
  LINE_DOUBLE = 3,
  LINE_PROPORTIONAL = 4,
  LINE_MINIMUM = 5,
  LINE_FIXED = 6
};

enum TabAlign : int8_t { TAB_LEFT = 0, TAB_RIGHT = 1, TAB_CENTER = 2, TAB_DECIMAL = 3 };

struct TabStop {
  int32_t position = 0;
  int8_t align = TAB_LEFT;
  char32_t decimal = '.';
  char32_t fill = ' ';
  bool operator==(const TabStop&) const = default;
};

enum Numbering : int8_t { NUMBERING_NONE = 0, NUMBERING_NUMBERS = 1, NUMBERING_BULLETS = 2 };

struct ParaAttrs {
  std::string style = "Standard";
  int8_t adjust = ADJUST_LEFT;
  int32_t leftIndent = 0;
  int32_t rightIndent = 0;
  int32_t firstLineIndent = 0;
  int32_t spaceAbove = 0;
  int32_t spaceBelow = 0;
  int8_t lineSpacing = LINE_SINGLE;
  int32_t lineSpacingValue = 100;  // percent, or a height for LINEMIN / LINEFIX
  std::vector<TabStop> tabs;       // ordered by position
  bool pageBreakBefore = false;
  bool keepTogether = false;
  bool keepWithNext = false;
  int16_t widows = 0;
  int16_t orphans = 0;
  bool hyphenate = false;
  int16_t hyphenZone = 0;
  int8_t numbering = NUMBERING_NONE;
  int8_t numberingLevel = 0;  // 0 .. 9
  bool noNumber = false;      // numbered list, but this paragraph shows no number
  std::string numberingRule;  // the rule's name as SETNUMON gave it
  std::string pageStyle;      // the page style that starts here; empty: none starts

  bool operator==(const ParaAttrs&) const = default;
};

}  // namespace mirel::document
