// A streaming XML reader over libxml2's text reader (an XmlCursor of
// libmrformats.so, see container_library.h): one node at a time, elements
// named by namespace URI and local name (never by prefix), no DTD, no
// entities from outside, no network. A part is read without a tree, so a
// large body costs its text, not a DOM.
#pragma once
#include <string>
#include <string_view>

#include "host/formats/container_library.h"
#include "host/formats/xml_escape.h"

namespace mirel::formats {

class XmlReader {
 public:
  enum Kind { START, END, TEXT, OTHER };

  explicit XmlReader(std::string_view bytes);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The next node; false at the end of the part or on malformed XML
  // (then failed() is true and error() says why).
  bool next();
  // next() within the element whose start was at `startDepth`: false at its end
  // (or the part's), so a loop over it reads the element's content.
  bool nextInside(int startDepth) { return next() && !(kind_ == END && depth() == startDepth); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

  Kind kind() const { return kind_; }
  // An element's start (START) that is also its end: <x/>.
  bool isEmpty() const;
  int depth() const { return cursor_ ? cursor_->depth() : -1; }
  std::string_view uri() const { return cursor_ ? cursor_->uri() : std::string_view(); }
  std::string_view local() const { return cursor_ ? cursor_->local() : std::string_view(); }
  bool is(std::string_view uri, std::string_view local) const {
    return this->uri() == uri && this->local() == local;
  }
  bool startOf(std::string_view u, std::string_view l) const { return kind_ == START && is(u, l); }
  bool endOf(std::string_view u, std::string_view l) const { return kind_ == END && is(u, l); }
  // An attribute of the current element ("" when it has none of that name).
  std::string attr(std::string_view uri, std::string_view local) const;
  bool hasAttr(std::string_view uri, std::string_view local) const;
  // A text node's text.
  std::string_view text() const { return cursor_ ? cursor_->text() : std::string_view(); }
  // The whole element at the cursor as XML, then past its end.
  std::string outerXml();
  // Past the end of the element at the cursor (or nothing for others).
  void skipElement();
  // The text of the element at the cursor, up to its end.
  std::string elementText();

  // Namespace declarations of the root element, as xmlns attributes.
  const std::string& rootNamespaces() const { return rootNamespaces_; }

 private:
  XmlCursor* cursor_ = nullptr;
  Kind kind_ = OTHER;
  bool failed_ = false;
  bool skipNext_ = false;
  std::string error_;
  std::string rootNamespaces_;
};

// Why reading `part` failed, for a reader's notes: "content.xml: line 3: ...".
inline std::string partError(const XmlReader& xml, const char* part) {
  return std::string(part) + ": " + (xml.error().empty() ? "malformed XML" : xml.error());
}

}  // namespace mirel::formats
