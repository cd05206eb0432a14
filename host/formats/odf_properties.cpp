/*
 * Carries paragraph and character attributes between the model and the property elements of ODF
 * styles. The readers change only what the element names with a value they understand, so the
 * caller fills the attributes with inherited values first and the element is laid over them. The
 * writers do the reverse: they compare the attributes with a base and write just the differences,
 * or an empty string when there are none. Lengths, colours and numbers go through the shared
 * measure functions in both directions.
 */
#include "host/formats/odf_properties.h"

#include <algorithm>

#include "host/document/text.h"
#include "host/formats/measures.h"
#include "host/formats/odf_names.h"

namespace mirel::formats::odf {

using namespace document;

namespace {

// Leaves `out` alone when the attribute is absent or is no length with a known unit, such as
// "50%", so the inherited value stands.
void length(XmlReader& xml, std::string_view uri, std::string_view name, int32_t& out) {
  std::string v = xml.attr(uri, name);
  int32_t l;
  if (!v.empty() && parseLength(v, l)) out = l;
}

// Starts with a space, so attributes can be strung together right after an element's name. Only
// the value is escaped; the name must be a valid one already.
void attr(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendEscaped(out, value);
  out += '"';
}

}  // namespace

// The reader must stand on the start of the properties element. Its attributes are all taken
// first, because the walk over the tab stops moves `xml` on through the element's content.
void readParagraphProperties(XmlReader& xml, ParaAttrs& a) {
  std::string align = xml.attr(FO, "text-align");
  if (align == "start" || align == "left") a.adjust = ADJUST_LEFT;
  if (align == "end" || align == "right") a.adjust = ADJUST_RIGHT;
  if (align == "center") a.adjust = ADJUST_CENTER;
  if (align == "justify") a.adjust = ADJUST_BLOCK;
  length(xml, FO, "margin-left", a.leftIndent);
  length(xml, FO, "margin-right", a.rightIndent);
  length(xml, FO, "text-indent", a.firstLineIndent);
  length(xml, FO, "margin-top", a.spaceAbove);
  length(xml, FO, "margin-bottom", a.spaceBelow);
  std::string lh = xml.attr(FO, "line-height");
  if (!lh.empty() && lh.back() == '%') {
    long v;
    if (parseInt(std::string_view(lh).substr(0, lh.size() - 1), v) && v > 0 && v < 10000) {
      // The three common percentages get their own kinds and the rest are proportional: "150%" is
      // LINE_ONE_AND_HALF, "115%" is LINE_PROPORTIONAL with the value 115. The percentage is
      // stored in each case.
      a.lineSpacing = v == 100   ? LINE_SINGLE
                      : v == 150 ? LINE_ONE_AND_HALF
                      : v == 200 ? LINE_DOUBLE
                                 : LINE_PROPORTIONAL;
      a.lineSpacingValue = int32_t(v);
    }
  } else if (!lh.empty() && lh != "normal") {
    int32_t l;
    if (parseLength(lh, l)) a.lineSpacing = LINE_FIXED, a.lineSpacingValue = l;
  }
  std::string least = xml.attr(STYLE, "line-height-at-least");
  int32_t l;
  // Read after line-height, so the minimum wins when an element has both.
  if (!least.empty() && parseLength(least, l)) a.lineSpacing = LINE_MINIMUM, a.lineSpacingValue = l;
  std::string breakBefore = xml.attr(FO, "break-before");
  if (!breakBefore.empty()) a.pageBreakBefore = breakBefore == "page";
  std::string keep = xml.attr(FO, "keep-together");
  if (!keep.empty()) a.keepTogether = keep == "always";
  keep = xml.attr(FO, "keep-with-next");
  if (!keep.empty()) a.keepWithNext = keep == "always";
  long n;
  // An absent attribute is empty text, which parseInt refuses, so the old count stays. The range
  // also makes the narrowing to int16_t lossless.
  if (parseInt(xml.attr(FO, "widows"), n) && n >= 0 && n < 100) a.widows = int16_t(n);
  if (parseInt(xml.attr(FO, "orphans"), n) && n >= 0 && n < 100) a.orphans = int16_t(n);
  if (xml.isEmpty()) return;
  // The depth of the properties element bounds the walk, so it ends with this element and does not
  // run into the ones that follow.
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    // Inherited tab stops are dropped only when the element has a list of its own. An empty list
    // therefore removes them all, and no list keeps them.
    if (xml.startOf(STYLE, "tab-stops")) a.tabs.clear();
    if (!xml.startOf(STYLE, "tab-stop")) continue;
    TabStop t;
    // A tab stop without a readable position is left out, while an unknown type counts as left.
    if (!parseLength(xml.attr(STYLE, "position"), t.position)) continue;
    std::string type = xml.attr(STYLE, "type");
    t.align = type == "right"    ? TAB_RIGHT
              : type == "center" ? TAB_CENTER
              : type == "char"   ? TAB_DECIMAL
                                 : TAB_LEFT;
    std::u32string c = fromUtf8(xml.attr(STYLE, "char"));
    // The model holds one character here, so just the first code point of the text is used.
    if (!c.empty()) t.decimal = c[0];
    std::u32string fill = fromUtf8(xml.attr(STYLE, "leader-text"));
    if (!fill.empty()) t.fill = fill[0];
    a.tabs.push_back(t);
  }
  // The file may list the stops in another order; the result is sorted by position.
  std::sort(a.tabs.begin(), a.tabs.end(),
            [](const TabStop& x, const TabStop& y) { return x.position < y.position; });
}

void readTextProperties(XmlReader& xml, CharAttrs& a) {
  std::string v = xml.attr(FO, "font-weight");
  // Weights compare as text, which works only between numbers of three digits: "700" is bold and
  // "400" is not. Without the length test "normal" would count as bold, since letters sort after
  // digits.
  if (!v.empty()) a.bold = v == "bold" || (v.size() == 3 && v >= "600");
  v = xml.attr(FO, "font-style");
  if (!v.empty()) a.italic = v == "italic" || v == "oblique";
  v = xml.attr(STYLE, "text-underline-style");
  if (!v.empty()) a.underline = v != "none";
  v = xml.attr(STYLE, "text-line-through-style");
  if (!v.empty()) a.strikeout = v != "none";
  v = xml.attr(STYLE, "text-outline");
  if (!v.empty()) a.outline = v == "true";
  v = xml.attr(FO, "text-shadow");
  if (!v.empty()) a.shadow = v != "none";
  v = xml.attr(STYLE, "text-position");
  if (!v.empty()) {
    std::string first = v.substr(0, v.find(' '));
    std::string second = v.find(' ') == std::string::npos ? "" : v.substr(v.find(' ') + 1);
    // The value is a shift and an optional size: "super 58%" gives 33 and 58, "-33%" alone gives
    // -33 and 100.
    long e = 0, s = 100;
    if (first == "super")
      e = 33;
    else if (first == "sub")
      e = -33;
    else if (!first.empty() && first.back() == '%')
      parseInt(first.substr(0, first.size() - 1), e);
    if (!second.empty() && second.back() == '%') parseInt(second.substr(0, second.size() - 1), s);
    // Both numbers are taken or neither, and the bounds keep them within int16_t.
    if (e > -1000 && e < 1000 && s > 0 && s < 1000)
      a.escapement = int16_t(e), a.escapementSize = int16_t(s);
  }
  v = xml.attr(STYLE, "font-name");
  // The family is only a fallback for an element without a font name.
  if (v.empty()) v = xml.attr(FO, "font-family");
  if (!v.empty()) a.font = v;
  int16_t size;
  // parsePoints takes only "pt", so a relative size such as "80%" leaves the inherited one.
  if (parsePoints(xml.attr(FO, "font-size"), size)) a.size = size;
  int32_t color;
  if (parseColor(xml.attr(FO, "color"), color)) a.color = color;
  v = xml.attr(FO, "text-transform");
  if (v == "uppercase") a.caseMap = CASE_UPPER;
  if (v == "lowercase") a.caseMap = CASE_LOWER;
  if (v == "capitalize") a.caseMap = CASE_TITLE;
  // Tested last, so small capitals win over a text-transform on the same element.
  if (xml.attr(FO, "font-variant") == "small-caps") a.caseMap = CASE_SMALLCAPS;
  int32_t spacing;
  // 2540 hundredths of a millimetre and 72 points both make an inch: "1mm" is 100 and becomes
  // about 2.83 points.
  if (parseLength(xml.attr(FO, "letter-spacing"), spacing)) a.kerning = spacing * 72.0 / 2540.0;
}

// Writes what `a` has different from `b`. `b` must be what a reader of the style will inherit,
// since a value equal to it is not written at all.
std::string paragraphProperties(const ParaAttrs& a, const ParaAttrs& b) {
  std::string out;
  if (a.adjust != b.adjust) {
    static const char* const NAMES[] = {"start", "end", "center", "justify"};
    // NAMES follows the numeric order of the adjust values, and the clamp keeps a value outside 0
    // to 3 from indexing past it.
    attr(out, "fo:text-align", NAMES[std::clamp<int>(a.adjust, 0, 3)]);
  }
  if (a.leftIndent != b.leftIndent) attr(out, "fo:margin-left", formatLength(a.leftIndent));
  if (a.rightIndent != b.rightIndent) attr(out, "fo:margin-right", formatLength(a.rightIndent));
  if (a.firstLineIndent != b.firstLineIndent)
    attr(out, "fo:text-indent", formatLength(a.firstLineIndent));
  if (a.spaceAbove != b.spaceAbove) attr(out, "fo:margin-top", formatLength(a.spaceAbove));
  if (a.spaceBelow != b.spaceBelow) attr(out, "fo:margin-bottom", formatLength(a.spaceBelow));
  if (a.lineSpacing != b.lineSpacing || a.lineSpacingValue != b.lineSpacingValue) {
    switch (a.lineSpacing) {
      case LINE_MINIMUM:
        attr(out, "style:line-height-at-least", formatLength(a.lineSpacingValue));
        break;
      case LINE_FIXED:
        attr(out, "fo:line-height", formatLength(a.lineSpacingValue));
        break;
      default: {
        // The named kinds fix their percentage whatever value is stored; only other kinds use the
        // value, so proportional 115 gives "115%".
        int percent = a.lineSpacing == LINE_ONE_AND_HALF ? 150
                      : a.lineSpacing == LINE_DOUBLE     ? 200
                      : a.lineSpacing == LINE_SINGLE     ? 100
                                                         : int(a.lineSpacingValue);
        attr(out, "fo:line-height", std::to_string(percent) + "%");
      }
    }
  }
  if (a.pageBreakBefore != b.pageBreakBefore)
    attr(out, "fo:break-before", a.pageBreakBefore ? "page" : "auto");
  if (a.keepTogether != b.keepTogether)
    attr(out, "fo:keep-together", a.keepTogether ? "always" : "auto");
  if (a.keepWithNext != b.keepWithNext)
    attr(out, "fo:keep-with-next", a.keepWithNext ? "always" : "auto");
  if (a.widows != b.widows) attr(out, "fo:widows", std::to_string(a.widows));
  if (a.orphans != b.orphans) attr(out, "fo:orphans", std::to_string(a.orphans));
  std::string tabs;
  // One changed stop writes the whole list, because a list replaces the inherited one when read.
  // When `a` has no stops, the empty list is still written to remove those of the base.
  if (a.tabs != b.tabs) {
    tabs = "<style:tab-stops>";
    for (const TabStop& t : a.tabs) {
      static const char* const TYPES[] = {"left", "right", "center", "char"};
      tabs += "<style:tab-stop";
      attr(tabs, "style:position", formatLength(t.position));
      attr(tabs, "style:type", TYPES[std::clamp<int>(t.align, 0, 3)]);
      if (t.align == TAB_DECIMAL) attr(tabs, "style:char", toUtf8(std::u32string(1, t.decimal)));
      if (t.fill != ' ') attr(tabs, "style:leader-text", toUtf8(std::u32string(1, t.fill)));
      tabs += "/>";
    }
    tabs += "</style:tab-stops>";
  }
  // Without tab stops the element closes itself; with them they become its content.
  if (out.empty() && tabs.empty()) return "";
  if (tabs.empty()) return "<style:paragraph-properties" + out + "/>";
  return "<style:paragraph-properties" + out + ">" + tabs + "</style:paragraph-properties>";
}

std::string textProperties(const CharAttrs& a, const CharAttrs& b) {
  std::string out;
  if (a.bold != b.bold) {
    const char* w = a.bold ? "bold" : "normal";
    attr(out, "fo:font-weight", w);
    // ODF keeps separate weights for western, Asian and complex scripts. The model has one, so it
    // is written to all three; the posture below is handled the same way.
    attr(out, "style:font-weight-asian", w);
    attr(out, "style:font-weight-complex", w);
  }
  if (a.italic != b.italic) {
    const char* s = a.italic ? "italic" : "normal";
    attr(out, "fo:font-style", s);
    attr(out, "style:font-style-asian", s);
    attr(out, "style:font-style-complex", s);
  }
  if (a.underline != b.underline) {
    attr(out, "style:text-underline-style", a.underline ? "solid" : "none");
    if (a.underline) {
      attr(out, "style:text-underline-width", "auto");
      attr(out, "style:text-underline-color", "font-color");
    }
  }
  if (a.strikeout != b.strikeout)
    attr(out, "style:text-line-through-style", a.strikeout ? "solid" : "none");
  if (a.outline != b.outline) attr(out, "style:text-outline", a.outline ? "true" : "false");
  if (a.shadow != b.shadow) attr(out, "fo:text-shadow", a.shadow ? "1pt 1pt" : "none");
  // Shift and size share one attribute, so a change in either writes both: 33 and 58 give "33%
  // 58%". Without a shift the size is written as 100%.
  if (a.escapement != b.escapement || a.escapementSize != b.escapementSize)
    attr(out, "style:text-position",
         a.escapement == 0
             ? "0% 100%"
             : std::to_string(a.escapement) + "% " + std::to_string(a.escapementSize) + "%");
  if (a.font != b.font && !a.font.empty()) attr(out, "fo:font-family", a.font);
  if (a.size != b.size) attr(out, "fo:font-size", std::to_string(a.size) + "pt");
  // formatColor would turn a negative colour into plain digits, -1 into "#ffffff", so such a
  // colour is not written.
  if (a.color != b.color && a.color >= 0) attr(out, "fo:color", formatColor(a.color));
  if (a.caseMap != b.caseMap) {
    if (a.caseMap == CASE_SMALLCAPS) {
      attr(out, "fo:font-variant", "small-caps");
    } else {
      attr(out, "fo:text-transform",
           a.caseMap == CASE_UPPER   ? "uppercase"
           : a.caseMap == CASE_LOWER ? "lowercase"
           : a.caseMap == CASE_TITLE ? "capitalize"
                                     : "none");
      // Small capitals sit in an attribute of their own, so they must be switched off here or the
      // base's would still apply beside the new text-transform.
      if (b.caseMap == CASE_SMALLCAPS) attr(out, "fo:font-variant", "normal");
    }
  }
  if (a.kerning != b.kerning) {
    char buffer[32];
    // %g drops needless zeros: 1.5 gives "1.5pt" and 2 gives "2pt".
    std::snprintf(buffer, sizeof buffer, "%gpt", a.kerning);
    attr(out, "fo:letter-spacing", a.kerning == 0 ? "normal" : buffer);
  }
  return out.empty() ? "" : "<style:text-properties" + out + "/>";
}

}  // namespace mirel::formats::odf
