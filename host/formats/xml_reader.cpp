/*
 * Steps through XML a node at a time on a cursor from the container library, and turns a failed
 * open or read into a lasting failed state with a message. A skip is only noted when asked for and
 * carried out by the following next(), so outerXml() and skipElement() leave the cursor where it
 * is until then.
 */
#include "host/formats/xml_reader.h"

namespace mirel::formats {

XmlReader::XmlReader(std::string_view bytes) {
  const ContainerLibrary* library = containerLibrary(&error_);
  if (library) cursor_ = library->openXml(bytes, error_);
  if (!cursor_) {
    failed_ = true;
    if (error_.empty()) error_ = "cannot read the XML";
  }
}

XmlReader::~XmlReader() { delete cursor_; }

bool XmlReader::next() {
  if (failed_ || !cursor_) return false;
  int r;
  if (skipNext_) {
    skipNext_ = false;
    r = cursor_->skip();
  } else {
    r = cursor_->read();
  }
  if (r < 0) {
    failed_ = true;
    error_ = cursor_->error();
    if (error_.empty()) error_ = "malformed XML";
    return false;
  }
  if (r == 0) return false;
  kind_ = Kind(cursor_->nodeKind());
  if (kind_ == START && rootNamespaces_.empty() && cursor_->depth() == 0) {
    rootNamespaces_ = cursor_->namespaceDeclarations();
    // A root without declarations is kept as a blank, since an empty string means that no root has
    // been seen yet.
    if (rootNamespaces_.empty()) rootNamespaces_ = " ";
  }
  return true;
}

bool XmlReader::isEmpty() const { return kind_ == START && cursor_ && cursor_->isEmpty(); }

std::string XmlReader::attr(std::string_view uri, std::string_view local) const {
  std::string value;
  if (cursor_) cursor_->attr(uri, local, &value);
  return value;
}

bool XmlReader::hasAttr(std::string_view uri, std::string_view local) const {
  // By namespace only: an unprefixed attribute of that local name is not it.
  return cursor_ && !uri.empty() && cursor_->attr(uri, local, nullptr);
}

std::string XmlReader::outerXml() {
  std::string out;
  if (kind_ != START || !cursor_) return out;
  out = cursor_->outerXml();
  skipElement();
  return out;
}

void XmlReader::skipElement() {
  if (kind_ == START) skipNext_ = true;
}

std::string XmlReader::elementText() {
  std::string out;
  // An empty element has no end node of its own, so the loop would read on past it.
  if (kind_ != START || isEmpty()) return out;
  int d = depth();
  while (next()) {
    if (kind_ == TEXT) out += text();
    if (kind_ == END && depth() == d) break;
  }
  return out;
}

}  // namespace mirel::formats
