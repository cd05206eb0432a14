#include "host/formats/xml_reader.h"

#include <libxml/xmlreader.h>

namespace mirel::formats {

struct XmlReader::Impl {
  xmlTextReaderPtr reader = nullptr;
  std::string* error = nullptr;
  bool* failed = nullptr;
};

namespace {

void onError(void* arg, const char* msg, xmlParserSeverities severity,
             xmlTextReaderLocatorPtr loc) {
  auto* impl = static_cast<XmlReader::Impl*>(arg);
  if (severity == XML_PARSER_SEVERITY_WARNING || severity == XML_PARSER_SEVERITY_VALIDITY_WARNING)
    return;
  if (impl->error->empty()) {
    std::string text = msg ? msg : "malformed XML";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    *impl->error = "line " + std::to_string(xmlTextReaderLocatorLineNumber(loc)) + ": " + text;
  }
  *impl->failed = true;
}

std::string_view view(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

}  // namespace

XmlReader::XmlReader(std::string_view bytes) : impl_(new Impl) {
  impl_->error = &error_;
  impl_->failed = &failed_;
  if (bytes.size() > size_t(INT32_MAX)) {
    failed_ = true;
    error_ = "part too big";
    return;
  }
  impl_->reader = xmlReaderForMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  if (!impl_->reader) {
    failed_ = true;
    error_ = "cannot read the XML";
    return;
  }
  xmlTextReaderSetErrorHandler(impl_->reader, onError, impl_);
}

XmlReader::~XmlReader() {
  if (impl_->reader) xmlFreeTextReader(impl_->reader);
  delete impl_;
}

bool XmlReader::next() {
  if (failed_ || !impl_->reader) return false;
  int r;
  if (skipNext_) {
    skipNext_ = false;
    r = xmlTextReaderNext(impl_->reader);
  } else {
    r = xmlTextReaderRead(impl_->reader);
  }
  if (r < 0 || failed_) {
    failed_ = true;
    if (error_.empty()) error_ = "malformed XML";
    return false;
  }
  if (r == 0) return false;
  switch (xmlTextReaderNodeType(impl_->reader)) {
    case XML_READER_TYPE_ELEMENT:
      kind_ = START;
      if (rootNamespaces_.empty() && xmlTextReaderDepth(impl_->reader) == 0) {
        for (int ok = xmlTextReaderMoveToFirstAttribute(impl_->reader); ok == 1;
             ok = xmlTextReaderMoveToNextAttribute(impl_->reader)) {
          if (xmlTextReaderIsNamespaceDecl(impl_->reader) == 1) {
            rootNamespaces_ += ' ';
            rootNamespaces_ += view(xmlTextReaderConstName(impl_->reader));
            rootNamespaces_ += "=\"";
            appendEscaped(rootNamespaces_, view(xmlTextReaderConstValue(impl_->reader)));
            rootNamespaces_ += '"';
          }
        }
        xmlTextReaderMoveToElement(impl_->reader);
        if (rootNamespaces_.empty()) rootNamespaces_ = " ";
      }
      break;
    case XML_READER_TYPE_END_ELEMENT:
      kind_ = END;
      break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
    case XML_READER_TYPE_WHITESPACE:
      kind_ = TEXT;
      break;
    default:
      kind_ = OTHER;
  }
  return true;
}

bool XmlReader::isEmpty() const {
  return kind_ == START && xmlTextReaderIsEmptyElement(impl_->reader) == 1;
}

int XmlReader::depth() const { return xmlTextReaderDepth(impl_->reader); }

std::string_view XmlReader::uri() const {
  return view(xmlTextReaderConstNamespaceUri(impl_->reader));
}

std::string_view XmlReader::local() const {
  return view(xmlTextReaderConstLocalName(impl_->reader));
}

std::string XmlReader::attr(std::string_view uri, std::string_view local) const {
  std::string l(local), u(uri);
  xmlChar* v = xmlTextReaderGetAttributeNs(
      impl_->reader, reinterpret_cast<const xmlChar*>(l.c_str()),
      u.empty() ? nullptr : reinterpret_cast<const xmlChar*>(u.c_str()));
  if (!v && u.empty())
    v = xmlTextReaderGetAttribute(impl_->reader, reinterpret_cast<const xmlChar*>(l.c_str()));
  if (!v) return {};
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

bool XmlReader::hasAttr(std::string_view uri, std::string_view local) const {
  std::string l(local), u(uri);
  xmlChar* v =
      xmlTextReaderGetAttributeNs(impl_->reader, reinterpret_cast<const xmlChar*>(l.c_str()),
                                  reinterpret_cast<const xmlChar*>(u.c_str()));
  if (!v) return false;
  xmlFree(v);
  return true;
}

std::string_view XmlReader::text() const { return view(xmlTextReaderConstValue(impl_->reader)); }

std::string XmlReader::outerXml() {
  std::string out;
  if (kind_ != START) return out;
  xmlChar* x = xmlTextReaderReadOuterXml(impl_->reader);
  if (x) {
    out = reinterpret_cast<const char*>(x);
    xmlFree(x);
  }
  skipElement();
  return out;
}

void XmlReader::skipElement() {
  if (kind_ == START) skipNext_ = true;
}

std::string XmlReader::elementText() {
  std::string out;
  if (kind_ != START || isEmpty()) return out;
  int d = depth();
  while (next()) {
    if (kind_ == TEXT) out += text();
    if (kind_ == END && depth() == d) break;
  }
  return out;
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // Control characters XML 1.0 cannot hold are left out.
        if (static_cast<unsigned char>(c) >= 0x20 || c < 0) out += c;
    }
  }
}

}  // namespace mirel::formats
