// Paragraph and character attributes as ODF's style:paragraph-properties
// and style:text-properties: read (only the attributes present change the
// model's) and written (only those that differ from a base).
#pragma once
#include <string>

#include "host/document/attributes.h"
#include "host/formats/xml_reader.h"

namespace mirel::formats::odf {

// At a style:paragraph-properties start: its attributes onto `attrs`, and
// its tab stops (the reader is then past the element).
void readParagraphProperties(XmlReader& xml, document::ParaAttrs& attrs);
// At a style:text-properties start.
void readTextProperties(XmlReader& xml, document::CharAttrs& attrs);

// The properties elements for what differs from `base` ("" when nothing).
std::string paragraphProperties(const document::ParaAttrs& attrs, const document::ParaAttrs& base);
std::string textProperties(const document::CharAttrs& attrs, const document::CharAttrs& base);

}  // namespace mirel::formats::odf
