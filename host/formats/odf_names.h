// The OpenDocument namespaces and the names the ODT reader and writer share.
#pragma once
#include <string>
#include <string_view>

namespace mirel::formats::odf {

constexpr std::string_view OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view FO = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view SVG = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view META = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
constexpr std::string_view DC = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view XLINK = "http://www.w3.org/1999/xlink";
constexpr std::string_view MANIFEST = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

constexpr std::string_view MIMETYPE = "application/vnd.oasis.opendocument.text";

// The namespace declarations the writer puts on every root element.
constexpr const char* DECLARATIONS =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// Two lists of namespace declarations (' xmlns:p="uri"') as one, the first
// list's winning where both declare a prefix.
std::string mergeNamespaces(std::string_view first, std::string_view second);

// Style names in the file ("Heading_20_1") and as the model names them
// ("Heading 1"): characters other than letters, digits, '-' and '.' are
// written _XX_ in hexadecimal.
std::string encodeStyleName(std::string_view name);
std::string decodeStyleName(std::string_view name);

}  // namespace mirel::formats::odf
