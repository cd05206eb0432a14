// Character and paragraph attributes, tab stops, numbering.
#include <algorithm>

#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/text.h"

namespace mirel::document::cmd {

namespace {

// Must stay in ascending order, as stepSize searches it with binary searches.
constexpr int16_t FONT_SIZES[] = {6,  7,  8,  9,  10, 11, 12, 14, 16, 18,
                                  20, 22, 24, 28, 32, 36, 48, 72, 96};

int stepSize(CommandCall& call, bool grow) {
  changeCharAttrs(call, [&](CharAttrs& a) {
    if (grow) {
      // Finds the first entry above the size: 12 gives 14, and so does 13, which is not in the
      // table. From 96 up there is none and the size stays.
      auto it = std::upper_bound(std::begin(FONT_SIZES), std::end(FONT_SIZES), a.size);
      a.size = it == std::end(FONT_SIZES) ? a.size : *it;
    } else {
      // Finds the first entry not below the size, so the one before it is smaller: 12 gives 11 and
      // 13 gives 12. At 6 or less nothing is smaller and the size stays; 100 finds the end and
      // drops to 96.
      auto it = std::lower_bound(std::begin(FONT_SIZES), std::end(FONT_SIZES), a.size);
      a.size = it == std::begin(FONT_SIZES) ? a.size : *(it - 1);
    }
  });
  return 0;
}

// SETSUPERSCRIPT / SETSUBSCRIPT (switch, raise in percent, size in percent).
int escapement(CommandCall& call, int sign) {
  CharAttrs now = currentCharAttrs(call);
  bool on;
  // The sign tells the two apart: 33 is superscript, -33 subscript. The product is positive only
  // when the text already has the kind asked for, so superscript text counts as off for
  // setSubscript.
  if (!switchArg(call, 0, now.escapement * sign > 0, on)) return ERR_ILLEGAL_CALL;
  int32_t raise = call.number(1, 33), size = call.number(2, 58);
  if (raise < 1 || raise > 100 || size < 1 || size > 100) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) {
    // Off writes 0 and full size whichever command asked, so setSubscript with off clears
    // superscript too.
    a.escapement = int16_t(on ? sign * raise : 0);
    a.escapementSize = int16_t(on ? size : 100);
  });
  return 0;
}

int paraSwitch(CommandCall& call, bool ParaAttrs::*flag) {
  int32_t v = call.number(0);
  if (v != SWITCH_OFF && v != SWITCH_ON && v != SWITCH_TOGGLE) return ERR_ILLEGAL_CALL;
  // The paragraph at the cursor decides a toggle, and the paragraphs changed all get that one
  // value instead of each flipping its own.
  bool current = call.doc.paragraphs[call.doc.cursor.paragraph].attrs().*flag;
  bool on = v == SWITCH_TOGGLE ? !current : v == SWITCH_ON;
  changeParaAttrs(call, [&](ParaAttrs& a) { a.*flag = on; });
  return 0;
}

int numberingLevel(CommandCall& call, int delta) {
  changeParaAttrs(call, [&](ParaAttrs& a) {
    // A paragraph without numbering keeps its level. Elsewhere the level stops at 0 and 9: level 9
    // plus 1 gives 10 and is clamped back to 9.
    if (a.numbering != NUMBERING_NONE)
      a.numberingLevel = int8_t(std::clamp(a.numberingLevel + delta, 0, 9));
  });
  return 0;
}

}  // namespace

int setFont(CommandCall& call) {
  std::string font = call.text(0);
  if (font.empty()) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) { a.font = font; });
  return 0;
}

int setSize(CommandCall& call) {
  int32_t size = call.number(0);
  if (size < 1 || size > 999) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) { a.size = int16_t(size); });
  return 0;
}

int growFontSize(CommandCall& call) { return stepSize(call, true); }
int shrinkFontSize(CommandCall& call) { return stepSize(call, false); }
int setBold(CommandCall& call) { return switchCharFlag(call, &CharAttrs::bold); }
int setItalic(CommandCall& call) { return switchCharFlag(call, &CharAttrs::italic); }
int setShadow(CommandCall& call) { return switchCharFlag(call, &CharAttrs::shadow); }
int setOutline(CommandCall& call) { return switchCharFlag(call, &CharAttrs::outline); }
int setUnderline(CommandCall& call) { return switchCharFlag(call, &CharAttrs::underline); }
int setStrikeout(CommandCall& call) { return switchCharFlag(call, &CharAttrs::strikeout); }
int setSuperscript(CommandCall& call) { return escapement(call, 1); }
int setSubscript(CommandCall& call) { return escapement(call, -1); }

int setColor(CommandCall& call) {
  int32_t r = call.number(0), g = call.number(1), b = call.number(2);
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return ERR_ILLEGAL_CALL;
  // Packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. The range check above keeps each part inside
  // its own eight bits.
  changeCharAttrs(call, [&](CharAttrs& a) { a.color = (r << 16) | (g << 8) | b; });
  return 0;
}

int setCaseMap(CommandCall& call) {
  int32_t v = call.number(0);
  if (v < CASE_NONE || v > CASE_SMALLCAPS) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) { a.caseMap = int8_t(v); });
  return 0;
}

int setLanguage(CommandCall& call) {
  int32_t v = call.number(0);
  if (v < 0) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) { a.language = v; });
  return 0;
}

int setKerning(CommandCall& call) {
  double v = call.real(0);
  changeCharAttrs(call, [&](CharAttrs& a) { a.kerning = v; });
  return 0;
}

int resetAttributes(CommandCall& call) {
  // Assigning a default CharAttrs resets everything at once, font, size, colour and language
  // included.
  changeCharAttrs(call, [](CharAttrs& a) { a = CharAttrs{}; });
  return 0;
}

int setParagraphAdjust(CommandCall& call) {
  return setParaNumber(call, &ParaAttrs::adjust, ADJUST_LEFT, ADJUST_BLOCK);
}

int setLeftRightMargin(CommandCall& call) {
  int32_t left = call.number(0), right = call.number(1), first = call.number(2);
  // The left indent is written in any case; the other two change only when their argument was
  // given, so a call with one argument keeps them. Negative values are accepted, unlike in
  // setTopBottomMargin.
  bool hasRight = call.has(1), hasFirst = call.has(2);
  changeParaAttrs(call, [&](ParaAttrs& a) {
    a.leftIndent = left;
    if (hasRight) a.rightIndent = right;
    if (hasFirst) a.firstLineIndent = first;
  });
  return 0;
}

int setTopBottomMargin(CommandCall& call) {
  int32_t above = call.number(0), below = call.number(1);
  if (above < 0 || below < 0) return ERR_ILLEGAL_CALL;
  changeParaAttrs(call, [&](ParaAttrs& a) { a.spaceAbove = above, a.spaceBelow = below; });
  return 0;
}

int setHyphenZone(CommandCall& call) {
  int32_t on = call.number(0), zone = call.number(1);
  if (zone < 0) return ERR_ILLEGAL_CALL;
  changeParaAttrs(call, [&](ParaAttrs& a) { a.hyphenate = on != 0, a.hyphenZone = int16_t(zone); });
  return 0;
}

int setPageBreak(CommandCall& call) { return paraSwitch(call, &ParaAttrs::pageBreakBefore); }
int setKeepTogether(CommandCall& call) { return paraSwitch(call, &ParaAttrs::keepTogether); }
int setKeepWithNext(CommandCall& call) { return paraSwitch(call, &ParaAttrs::keepWithNext); }
int setWidow(CommandCall& call) { return setParaNumber(call, &ParaAttrs::widows, 0, 99); }
int setOrphan(CommandCall& call) { return setParaNumber(call, &ParaAttrs::orphans, 0, 99); }

// SETTAB (action, position, alignment, decimal character, fill character):
// SET_TAB sets a stop, CLEAR_TAB clears the one at the position,
// CLEAR_ALLTABS clears them all.
int setTab(CommandCall& call) {
  int32_t action = call.number(0), position = call.number(1), align = call.number(2, TAB_LEFT);
  if (action < 0 || action > 2 || position < 0 || align < TAB_LEFT || align > TAB_DECIMAL)
    return ERR_ILLEGAL_CALL;
  std::u32string decimal = fromUtf8(call.text(3, ".")), fill = fromUtf8(call.text(4, " "));
  // Only the first character of each string counts. An empty string has none, so it falls back to
  // a full stop or a space.
  TabStop stop{position, int8_t(align), decimal.empty() ? U'.' : decimal[0],
               fill.empty() ? U' ' : fill[0]};
  changeParaAttrs(call, [&](ParaAttrs& a) {
    auto same = [&](const TabStop& t) { return t.position == position; };
    if (action == 2) {
      a.tabs.clear();
      return;
    }
    // Serves both remaining actions: for a clear it is the whole job, and for a set it makes the
    // new stop replace the old one, so that setting never leaves two stops at this position.
    a.tabs.erase(std::remove_if(a.tabs.begin(), a.tabs.end(), same), a.tabs.end());
    if (action == 0) {
      a.tabs.push_back(stop);
      // The new stop was added at the end, so the list is sorted again to stay ascending by
      // position.
      std::sort(a.tabs.begin(), a.tabs.end(),
                [](const TabStop& x, const TabStop& y) { return x.position < y.position; });
    }
  });
  return 0;
}

// SETPROPLINESPACE (percent): proportional spacing.
int setPropLineSpace(CommandCall& call) {
  int32_t percent = call.number(0);
  if (percent < 50 || percent > 400) return ERR_ILLEGAL_CALL;
  changeParaAttrs(call, [&](ParaAttrs& a) {
    // 100, 150 and 200 percent become the named modes, with the same values that setAbsLineSpace
    // stores for them; 120, say, becomes LINE_PROPORTIONAL with the value 120.
    a.lineSpacing = percent == 100   ? LINE_SINGLE
                    : percent == 150 ? LINE_ONE_AND_HALF
                    : percent == 200 ? LINE_DOUBLE
                                     : LINE_PROPORTIONAL;
    a.lineSpacingValue = percent;
  });
  return 0;
}

// SETABSLINESPACE (mode, height): LINE1 ... LINEFIX; the height counts
// for LINEMIN and LINEFIX.
int setAbsLineSpace(CommandCall& call) {
  int32_t mode = call.number(0), height = call.number(1);
  if (mode < LINE_SINGLE || mode > LINE_FIXED || height < 0) return ERR_ILLEGAL_CALL;
  // Indexed by the mode, so the modes up to LINE_DOUBLE must stay within 0 to 3.
  static const int32_t PERCENT[] = {0, 100, 150, 200};
  changeParaAttrs(call, [&](ParaAttrs& a) {
    a.lineSpacing = int8_t(mode);
    // One field holds a percent up to LINE_DOUBLE and the given height above it, so its meaning
    // depends on lineSpacing.
    a.lineSpacingValue = mode <= LINE_DOUBLE ? PERCENT[mode] : height;
  });
  return 0;
}

// 1138: SETNUMON (rule name) numbers the paragraphs; SETBULLETON, which
// passes no argument at all, gives them bullets.
int setNumberingOn(CommandCall& call) {
  bool bullets = call.args.empty();
  std::string rule = call.text(0);
  changeParaAttrs(call, [&](ParaAttrs& a) {
    a.numbering = bullets ? NUMBERING_BULLETS : NUMBERING_NUMBERS;
    a.numberingRule = rule;
    a.noNumber = false;
  });
  return 0;
}

int setNumberingOff(CommandCall& call) {
  changeParaAttrs(call, [](ParaAttrs& a) {
    // The level and rule go as well, so numbering switched on later starts at level 0;
    // setNumberingOn does not reset the level itself.
    a.numbering = NUMBERING_NONE;
    a.numberingLevel = 0;
    a.noNumber = false;
    a.numberingRule.clear();
  });
  return 0;
}

int setNoNumber(CommandCall& call) {
  changeParaAttrs(call, [](ParaAttrs& a) {
    // The paragraph keeps its numbering, level and rule, so setNumberingOn can bring the number
    // back by clearing this mark.
    if (a.numbering != NUMBERING_NONE) a.noNumber = true;
  });
  return 0;
}

int incNumLevel(CommandCall& call) { return numberingLevel(call, 1); }
int decNumLevel(CommandCall& call) { return numberingLevel(call, -1); }

// Starts at the cursor's neighbour, so the entry the cursor stands in is never the answer. A
// paragraph marked noNumber still counts, as only its numbering is tested. When the search runs
// off either end, the cursor stays and the command fails.
static int moveNumEntry(CommandCall& call, int delta) {
  const Document& doc = call.doc;
  for (int32_t p = doc.cursor.paragraph + delta; p >= 0 && p < int32_t(doc.paragraphs.size());
       p += delta)
    if (doc.paragraphs[p].attrs().numbering != NUMBERING_NONE) {
      moveTo(call, {p, 0}, false);
      return 0;
    }
  return ERR_ILLEGAL_CALL;
}
int gotoNextNumEntry(CommandCall& call) { return moveNumEntry(call, 1); }
int gotoPrevNumEntry(CommandCall& call) { return moveNumEntry(call, -1); }

}  // namespace mirel::document::cmd
