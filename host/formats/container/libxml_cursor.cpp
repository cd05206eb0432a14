/*
 * Puts libxml2's streaming text reader behind the XmlCursor interface. openLibxmlCursor makes a
 * reader over the caller's bytes and gives it to a LibxmlCursor, which owns it from then on. A
 * caller advances with read or skip, and the other methods look at the node where the reader then
 * stands. Parse errors arrive through a callback that records the first message and sets a flag;
 * read and skip pass their results through checked, which turns that flag into -1.
 */
#include "host/formats/container/libxml_cursor.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <new>

#include "host/formats/xml_escape.h"
#include "host/formats/xml_reader.h"

namespace mirel::formats {

namespace {

// No copy is made: the view points into memory of the reader, so a node's text must be copied
// before the cursor moves on. Null becomes an empty view.
std::string_view view(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

const xmlChar* xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// libxml2's text reader: no DTD, no entities from outside, no network.
class LibxmlCursor final : public XmlCursor {
 public:
  explicit LibxmlCursor(xmlTextReaderPtr reader) : reader_(reader) {
    // The callback gets `this` as its argument, so the object must stay at one address while the
    // reader lives.
    xmlTextReaderSetErrorHandler(reader_, onError, this);
  }
  ~LibxmlCursor() override { xmlFreeTextReader(reader_); }

  int read() override { return checked(xmlTextReaderRead(reader_)); }
  int skip() override { return checked(xmlTextReaderNext(reader_)); }

  int nodeKind() const override {
    switch (xmlTextReaderNodeType(reader_)) {
      case XML_READER_TYPE_ELEMENT:
        return XmlReader::START;
      case XML_READER_TYPE_END_ELEMENT:
        return XmlReader::END;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      case XML_READER_TYPE_WHITESPACE:
        return XmlReader::TEXT;
      default:
        return XmlReader::OTHER;
    }
  }
  bool isEmpty() const override { return xmlTextReaderIsEmptyElement(reader_) == 1; }
  int depth() const override { return xmlTextReaderDepth(reader_); }
  std::string_view uri() const override { return view(xmlTextReaderConstNamespaceUri(reader_)); }
  std::string_view local() const override { return view(xmlTextReaderConstLocalName(reader_)); }
  std::string_view text() const override { return view(xmlTextReaderConstValue(reader_)); }

  // The names are copied first because libxml2 wants them null-terminated, which a view need not
  // be. With an empty `uri` a second lookup goes by the plain name. `value` may be null when only
  // the presence of the attribute matters.
  bool attr(std::string_view uri, std::string_view local, std::string* value) const override {
    std::string l(local), u(uri);
    xmlChar* v = xmlTextReaderGetAttributeNs(reader_, xml(l), u.empty() ? nullptr : xml(u));
    if (!v && u.empty()) v = xmlTextReaderGetAttribute(reader_, xml(l));
    if (!v) return false;
    if (value) *value = reinterpret_cast<const char*>(v);
    xmlFree(v);
    return true;
  }

  std::string outerXml() override {
    std::string out;
    if (xmlChar* x = xmlTextReaderReadOuterXml(reader_)) {
      out = reinterpret_cast<const char*>(x);
      xmlFree(x);
    }
    return out;
  }

  std::string namespaceDeclarations() override {
    std::string out;
    // Walking the attributes moves the reader off the element. Only the xmlns declarations are
    // taken, and their values are escaped again because the reader hands them out decoded.
    for (int ok = xmlTextReaderMoveToFirstAttribute(reader_); ok == 1;
         ok = xmlTextReaderMoveToNextAttribute(reader_)) {
      if (xmlTextReaderIsNamespaceDecl(reader_) == 1) {
        out += ' ';
        out += view(xmlTextReaderConstName(reader_));
        out += "=\"";
        appendEscaped(out, view(xmlTextReaderConstValue(reader_)));
        out += '"';
      }
    }
    // Back to the element; otherwise local(), uri() and text() would describe the last attribute
    // visited.
    xmlTextReaderMoveToElement(reader_);
    return out;
  }

  const std::string& error() const override { return error_; }

 private:
  static void onError(void* arg, const char* msg, xmlParserSeverities severity,
                      xmlTextReaderLocatorPtr loc) {
    auto* self = static_cast<LibxmlCursor*>(arg);
    // Warnings neither fail the parse nor take the place of the error message.
    if (severity == XML_PARSER_SEVERITY_WARNING || severity == XML_PARSER_SEVERITY_VALIDITY_WARNING)
      return;
    // The first error is kept, since later ones are often only its consequences. libxml2 ends its
    // messages with a newline, which is trimmed.
    if (self->error_.empty()) {
      std::string text = msg ? msg : "malformed XML";
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      self->error_ = "line " + std::to_string(xmlTextReaderLocatorLineNumber(loc)) + ": " + text;
    }
    self->failed_ = true;
  }

  // Failure is sticky: once the flag is set, even a result of 1 or 0 from the reader becomes -1,
  // and error() has a text by then.
  int checked(int r) {
    if (r < 0 || failed_) {
      failed_ = true;
      if (error_.empty()) error_ = "malformed XML";
      return -1;
    }
    return r;
  }

  xmlTextReaderPtr reader_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

XmlCursor* openLibxmlCursor(std::string_view bytes, std::string& error) {
  // libxml2 takes the length as an int, so a larger part is refused before the cast below could
  // cut it.
  if (bytes.size() > size_t(INT_MAX)) {
    error = "part too big";
    return nullptr;
  }
  xmlTextReaderPtr reader =
      xmlReaderForMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  if (!reader) {
    error = "cannot read the XML";
    return nullptr;
  }
  auto* cursor = new (std::nothrow) LibxmlCursor(reader);
  // The cursor frees the reader only once it exists; when its allocation fails, the reader is
  // released here.
  if (!cursor) {
    xmlFreeTextReader(reader);
    error = "out of memory";
  }
  return cursor;
}

}  // namespace mirel::formats
