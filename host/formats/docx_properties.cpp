/*
 * Translates paragraph and character attributes to and from the property elements of
 * WordprocessingML. The readers change only the attributes that the XML names, so the caller
 * passes in a record that already holds the inherited values. The writers go the other way and
 * emit only what differs between `a`, the wanted attributes, and `b`, the ones to compare with.
 * Lengths are twips in the XML and hundredths of a millimetre in the paragraph attributes.
 */
#include "host/formats/docx_properties.h"

#include <algorithm>

#include "host/document/text.h"
#include "host/formats/measures.h"

namespace mirel::formats::docx {

using namespace document;

namespace {

// A toggle property (<w:b/>, <w:b w:val="false"/>).
bool on(const XmlReader& xml) {
  // A property without a value counts as on. "none" is among the off words because underline is
  // read through this function too.
  std::string v = xml.attr(W, "val");
  return !(v == "0" || v == "false" || v == "off" || v == "none");
}

// Leaves `out` alone and returns false when the attribute is no number or is out of range, so an
// inherited value survives and callers can try another name.
bool twips(const XmlReader& xml, std::string_view name, int32_t& out) {
  long v;
  if (!parseInt(xml.attr(W, name), v) || v < -3000000 || v > 3000000) return false;
  out = twipsToHundredthsMm(v);
  return true;
}

std::string val(const char* element, const std::string& value) {
  std::string out = "<w:";
  out += element;
  out += " w:val=\"";
  appendEscaped(out, value);
  return out + "\"/>";
}

// Off is written out as "0" rather than omitted, since omitting it would let an inherited "on"
// show through.
std::string toggle(const char* element, bool value) {
  return value ? std::string("<w:") + element + "/>" : val(element, "0");
}

std::string twipsText(int32_t v) { return std::to_string(hundredthsMmToTwips(v)); }

}  // namespace

// The loop meets nested elements as well, so `ilvl` and `numId` inside numPr and each `tab` inside
// `tabs` are handled in the same chain as direct children. `extras` may be null when style and
// numbering are of no interest.
void readParagraphProperties(XmlReader& xml, ParaAttrs& a, ParagraphExtras* extras) {
  if (xml.isEmpty()) return;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START || xml.uri() != W) continue;
    std::string_view name = xml.local();
    // These hold properties of something else. pPrChange, for one, keeps the paragraph's former
    // properties under the same element names, and they would overwrite the current ones.
    if (name == "rPr" || name == "sectPr" || name == "pPrChange") {
      xml.skipElement();
    } else if (name == "pStyle") {
      if (extras) extras->styleId = xml.attr(W, "val");
    } else if (name == "ilvl") {
      long v;
      // Levels outside the range are pulled to its ends: 12 becomes 9.
      if (extras && parseInt(xml.attr(W, "val"), v)) extras->level = std::clamp<long>(v, 0, 9);
    } else if (name == "numId") {
      if (extras) extras->numId = xml.attr(W, "val");
    } else if (name == "jc") {
      std::string v = xml.attr(W, "val");
      a.adjust = v == "right" || v == "end"         ? ADJUST_RIGHT
                 : v == "center"                    ? ADJUST_CENTER
                 : v == "both" || v == "distribute" ? ADJUST_BLOCK
                                                    : ADJUST_LEFT;
    } else if (name == "ind") {
      // "start" and "end" are the newer names for the same sides; they are tried only when "left"
      // or "right" gives no usable value.
      twips(xml, "left", a.leftIndent) || twips(xml, "start", a.leftIndent);
      twips(xml, "right", a.rightIndent) || twips(xml, "end", a.rightIndent);
      int32_t hanging;
      // A hanging indent wins over firstLine and is stored as a negative first line: 360 twips
      // hanging, a quarter inch, becomes -635.
      if (twips(xml, "hanging", hanging))
        a.firstLineIndent = -hanging;
      else
        twips(xml, "firstLine", a.firstLineIndent);
    } else if (name == "spacing") {
      twips(xml, "before", a.spaceAbove);
      twips(xml, "after", a.spaceBelow);
      long line;
      if (parseInt(xml.attr(W, "line"), line) && line > 0 && line < 1000000) {
        std::string rule = xml.attr(W, "lineRule");
        if (rule == "exact" || rule == "atLeast") {
          a.lineSpacing = rule == "exact" ? LINE_FIXED : LINE_MINIMUM;
          a.lineSpacingValue = twipsToHundredthsMm(line);
        } else {
          // Without an exact or minimum rule, `line` counts 240ths of a line. Adding 120 rounds to
          // the nearest percent: 360 gives 150, and 259 gives 108 where plain division would give
          // 107.
          long percent = (line * 100 + 120) / 240;
          a.lineSpacing = percent == 100   ? LINE_SINGLE
                          : percent == 150 ? LINE_ONE_AND_HALF
                          : percent == 200 ? LINE_DOUBLE
                                           : LINE_PROPORTIONAL;
          a.lineSpacingValue = int32_t(percent);
        }
      }
    } else if (name == "pageBreakBefore") {
      a.pageBreakBefore = on(xml);
    } else if (name == "keepNext") {
      a.keepWithNext = on(xml);
    } else if (name == "keepLines") {
      a.keepTogether = on(xml);
    } else if (name == "tabs") {
      // Starts the list afresh, so stops already in `a` remain only if the XML names them again.
      // paragraphProperties matches this by writing the full list whenever it differs.
      a.tabs.clear();
    } else if (name == "tab") {
      TabStop t;
      long pos;
      std::string v = xml.attr(W, "val");
      if (v == "clear" || !parseInt(xml.attr(W, "pos"), pos) || pos < 0 || pos > 3000000) continue;
      t.position = twipsToHundredthsMm(pos);
      t.align = v == "right" || v == "end" ? TAB_RIGHT
                : v == "center"            ? TAB_CENTER
                : v == "decimal"           ? TAB_DECIMAL
                                           : TAB_LEFT;
      std::string leader = xml.attr(W, "leader");
      t.fill = leader == "dot"                               ? U'.'
               : leader == "hyphen"                          ? U'-'
               : leader == "underscore" || leader == "heavy" ? U'_'
                                                             : U' ';
      a.tabs.push_back(t);
    }
  }
  // Sorted by position, so that the comparison of tab lists in paragraphProperties does not hang
  // on the order in the file.
  std::sort(a.tabs.begin(), a.tabs.end(),
            [](const TabStop& x, const TabStop& y) { return x.position < y.position; });
}

void readRunProperties(XmlReader& xml, CharAttrs& a, std::string* styleId) {
  if (xml.isEmpty()) return;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START || xml.uri() != W) continue;
    std::string_view name = xml.local();
    // The former properties of a tracked change, under the same names as the current ones.
    if (name == "rPrChange") {
      xml.skipElement();
    } else if (name == "rStyle") {
      if (styleId) *styleId = xml.attr(W, "val");
    } else if (name == "b") {
      a.bold = on(xml);
    } else if (name == "i") {
      a.italic = on(xml);
    } else if (name == "strike" || name == "dstrike") {
      a.strikeout = on(xml);
    } else if (name == "outline") {
      a.outline = on(xml);
    } else if (name == "shadow") {
      a.shadow = on(xml);
    } else if (name == "caps") {
      a.caseMap = on(xml) ? CASE_UPPER : CASE_NONE;
    } else if (name == "smallCaps") {
      a.caseMap = on(xml) ? CASE_SMALLCAPS : CASE_NONE;
    } else if (name == "u") {
      // Any kind of underline other than the off words is kept as plain underline and is written
      // back as "single".
      a.underline = on(xml);
    } else if (name == "sz") {
      long v;
      // The file counts half points and the model whole ones: 24 gives 12, and 23 gives 11. The
      // upper bound of 3276 gives 1638.
      if (parseInt(xml.attr(W, "val"), v) && v >= 2 && v <= 3276) a.size = int16_t(v / 2);
    } else if (name == "color") {
      std::string v = xml.attr(W, "val");
      int32_t c;
      // "auto" is held as -1, which runProperties turns back into "auto". A value that does not
      // parse leaves the colour as it was.
      if (v == "auto")
        a.color = -1;
      else if (parseColor("#" + v, c))
        a.color = c;
    } else if (name == "rFonts") {
      std::string f = xml.attr(W, "ascii");
      if (f.empty()) f = xml.attr(W, "hAnsi");
      if (!f.empty()) a.font = f;
    } else if (name == "vertAlign") {
      std::string v = xml.attr(W, "val");
      // runProperties looks only at the sign of this value: above zero is superscript, below zero
      // subscript.
      a.escapement = v == "superscript" ? 33 : v == "subscript" ? -33 : 0;
      a.escapementSize = 100;
    } else if (name == "spacing") {
      long v;
      // From twentieths of a point to points: 30 gives 1.5.
      if (parseInt(xml.attr(W, "val"), v) && v > -32000 && v < 32000) a.kerning = v / 20.0;
    }
  }
}

// The schema fixes the order of the elements inside pPr, and the steps below follow it; this is
// why `numPr`, ready-made XML from the caller, goes in between pageBreakBefore and tabs. A new
// property must be put in at its schema place.
std::string paragraphProperties(const ParaAttrs& a, const ParaAttrs& b, const std::string& numPr) {
  std::string out;
  if (a.keepWithNext != b.keepWithNext) out += toggle("keepNext", a.keepWithNext);
  if (a.keepTogether != b.keepTogether) out += toggle("keepLines", a.keepTogether);
  if (a.pageBreakBefore != b.pageBreakBefore) out += toggle("pageBreakBefore", a.pageBreakBefore);
  out += numPr;
  if (a.tabs != b.tabs) {
    out += "<w:tabs>";
    // Stops that `b` has and `a` lacks are cleared by position, or they would still be inherited.
    for (const TabStop& t : b.tabs)
      if (std::find(a.tabs.begin(), a.tabs.end(), t) == a.tabs.end())
        out += "<w:tab w:val=\"clear\" w:pos=\"" + twipsText(t.position) + "\"/>";
    // Indexed by the alignment's number, so the names must stay in the order of the TAB_
    // constants; the clamp keeps an odd value inside the array.
    static const char* const ALIGN[] = {"left", "right", "center", "decimal"};
    for (const TabStop& t : a.tabs) {
      out += std::string("<w:tab w:val=\"") + ALIGN[std::clamp<int>(t.align, 0, 3)] + "\"";
      if (t.fill == U'.') out += " w:leader=\"dot\"";
      if (t.fill == U'-') out += " w:leader=\"hyphen\"";
      if (t.fill == U'_') out += " w:leader=\"underscore\"";
      out += " w:pos=\"" + twipsText(t.position) + "\"/>";
    }
    out += "</w:tabs>";
  }
  std::string spacing;
  if (a.spaceAbove != b.spaceAbove) spacing += " w:before=\"" + twipsText(a.spaceAbove) + "\"";
  if (a.spaceBelow != b.spaceBelow) spacing += " w:after=\"" + twipsText(a.spaceBelow) + "\"";
  if (a.lineSpacing != b.lineSpacing || a.lineSpacingValue != b.lineSpacingValue) {
    if (a.lineSpacing == LINE_FIXED || a.lineSpacing == LINE_MINIMUM) {
      spacing += " w:line=\"" + twipsText(a.lineSpacingValue) + "\" w:lineRule=\"" +
                 (a.lineSpacing == LINE_FIXED ? "exact" : "atLeast") + "\"";
    } else {
      // The three named spacings have fixed percentages; for the others lineSpacingValue is the
      // percentage. Back in 240ths of a line, 115 gives 276, which the reader turns into 115
      // again.
      long percent = a.lineSpacing == LINE_ONE_AND_HALF ? 150
                     : a.lineSpacing == LINE_DOUBLE     ? 200
                     : a.lineSpacing == LINE_SINGLE     ? 100
                                                        : a.lineSpacingValue;
      spacing += " w:line=\"" + std::to_string(percent * 240 / 100) + "\" w:lineRule=\"auto\"";
    }
  }
  if (!spacing.empty()) out += "<w:spacing" + spacing + "/>";
  std::string ind;
  if (a.leftIndent != b.leftIndent) ind += " w:left=\"" + twipsText(a.leftIndent) + "\"";
  if (a.rightIndent != b.rightIndent) ind += " w:right=\"" + twipsText(a.rightIndent) + "\"";
  // The sign picks the attribute, and the amount is written without it: -635 becomes a hanging
  // indent of 360 twips.
  if (a.firstLineIndent != b.firstLineIndent)
    ind += a.firstLineIndent < 0 ? " w:hanging=\"" + twipsText(-a.firstLineIndent) + "\""
                                 : " w:firstLine=\"" + twipsText(a.firstLineIndent) + "\"";
  if (!ind.empty()) out += "<w:ind" + ind + "/>";
  if (a.adjust != b.adjust) {
    // Indexed by the adjustment's number, in the order of the ADJUST_ constants.
    static const char* const JC[] = {"left", "right", "center", "both"};
    out += val("jc", JC[std::clamp<int>(a.adjust, 0, 3)]);
  }
  return out;
}

// As in paragraphProperties, the order of the steps is the schema's order inside rPr. Bold, italic
// and size are written twice, the second time for complex scripts (bCs, iCs, szCs).
std::string runProperties(const CharAttrs& a, const CharAttrs& b) {
  std::string out;
  if (a.font != b.font && !a.font.empty()) {
    std::string f = escaped(a.font);
    out += "<w:rFonts w:ascii=\"" + f + "\" w:hAnsi=\"" + f + "\" w:cs=\"" + f + "\"/>";
  }
  if (a.bold != b.bold) out += toggle("b", a.bold) + toggle("bCs", a.bold);
  if (a.italic != b.italic) out += toggle("i", a.italic) + toggle("iCs", a.italic);
  bool caps = a.caseMap == CASE_UPPER, small = a.caseMap == CASE_SMALLCAPS;
  if (caps != (b.caseMap == CASE_UPPER)) out += toggle("caps", caps);
  if (small != (b.caseMap == CASE_SMALLCAPS)) out += toggle("smallCaps", small);
  if (a.strikeout != b.strikeout) out += toggle("strike", a.strikeout);
  if (a.outline != b.outline) out += toggle("outline", a.outline);
  if (a.shadow != b.shadow) out += toggle("shadow", a.shadow);
  // The file wants the colour digits without the leading "#", which substr drops.
  if (a.color != b.color)
    out += val("color", a.color < 0 ? "auto" : formatColor(a.color).substr(1));
  if (a.kerning != b.kerning) out += val("spacing", std::to_string(long(a.kerning * 20)));
  // Whole points to half points: 12 becomes 24.
  if (a.size != b.size)
    out += val("sz", std::to_string(a.size * 2)) + val("szCs", std::to_string(a.size * 2));
  if (a.underline != b.underline) out += val("u", a.underline ? "single" : "none");
  // Only the direction is compared, so two superscripts of different height count as equal and
  // nothing is written.
  if ((a.escapement > 0) != (b.escapement > 0) || (a.escapement < 0) != (b.escapement < 0))
    out += val("vertAlign", a.escapement > 0   ? "superscript"
                            : a.escapement < 0 ? "subscript"
                                               : "baseline");
  return out;
}

}  // namespace mirel::formats::docx
