// Office Open XML WordprocessingML: its namespaces, and paragraph and run
// properties (w:pPr, w:rPr) read onto the model's attributes (only what is
// present changes them) and written as what differs from a base.
#pragma once
#include <string>
#include <string_view>

#include "host/document/attributes.h"
#include "host/formats/xml_reader.h"

namespace mirel::formats::docx {

constexpr std::string_view W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view REL = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view TYPES = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view CP =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view DC = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view REL_TYPE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// What a w:pPr says beyond the attributes: its style and list.
struct ParagraphExtras {
  std::string styleId;
  std::string numId;  // empty: none
  long level = 0;
};

// At a w:pPr start: onto `attrs` and `extras`; the reader is then past it.
// Run properties of the paragraph mark inside are skipped.
void readParagraphProperties(XmlReader& xml, document::ParaAttrs& attrs, ParagraphExtras* extras);
// At a w:rPr start; `styleId` gets w:rStyle when given.
void readRunProperties(XmlReader& xml, document::CharAttrs& attrs, std::string* styleId);

// The children of w:pPr (after w:pStyle and w:numPr, which the caller
// writes) and of w:rPr (after w:rStyle) for what differs from `base`.
// `numPr` (a w:numPr element or "") goes in its place among them.
std::string paragraphProperties(const document::ParaAttrs& attrs, const document::ParaAttrs& base,
                                const std::string& numPr = "");
std::string runProperties(const document::CharAttrs& attrs, const document::CharAttrs& base);

}  // namespace mirel::formats::docx
