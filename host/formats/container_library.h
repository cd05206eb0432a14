// The part of ODT and DOCX that needs libzip and libxml2 (the zip container
// and the XML cursor) lives in a module of its own, libmrformats.so, opened
// with dlopen the first time a document in one of those formats is read or
// written: a program that never touches one does not pay for loading
// libzip, libxml2 and what they bring. The module sits beside the library
// that holds this code (libmrdoc.so) or, for a program that holds the
// document host itself (the mirel command, the tests), in ../lib from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/formats/zip_container.h"

namespace mirel::formats {

// One node at a time over one XML part (libxml2's text reader).
class XmlCursor {
 public:
  virtual ~XmlCursor() = default;
  // 1: at the next node; 0: the end; -1: malformed (error() says why).
  virtual int read() = 0;
  // Past the end of the element at the cursor, to the node after it.
  virtual int skip() = 0;
  virtual int nodeKind() const = 0;  // XmlReader::Kind
  virtual bool isEmpty() const = 0;
  virtual int depth() const = 0;
  virtual std::string_view uri() const = 0;
  virtual std::string_view local() const = 0;
  // An attribute by namespace URI and local name (by plain name when the
  // URI is empty); false when the element has none.
  virtual bool attr(std::string_view uri, std::string_view local, std::string* value) const = 0;
  virtual std::string_view text() const = 0;
  // The element at the cursor as XML (the cursor stays).
  virtual std::string outerXml() = 0;
  // The namespace declarations of the element at the cursor, as xmlns
  // attributes (" xmlns:w=\"...\"...").
  virtual std::string namespaceDeclarations() = 0;
  virtual const std::string& error() const = 0;
};

// What the module gives: one record of entries, checked by its version.
struct ContainerLibrary {
  uint32_t version;
  uint32_t size;  // sizeof(ContainerLibrary) as the module was built
  bool (*readZip)(std::string_view bytes, std::vector<ZipPart>& parts, std::string& error,
                  const ZipLimits& limits);
  bool (*writeZip)(const std::vector<ZipOutPart>& parts, ZipTarget& target, std::string& error);
  // A cursor over `bytes` (which must outlive it); null with the reason.
  XmlCursor* (*openXml)(std::string_view bytes, std::string& error);
};

constexpr uint32_t CONTAINER_LIBRARY_VERSION = 2;
constexpr char CONTAINER_LIBRARY_FILE[] = "libmrformats.so";
// The module's one export.
constexpr char CONTAINER_LIBRARY_ENTRY[] = "mirel_container_library";
using ContainerLibraryEntry = const ContainerLibrary* (*)();

// The module, opened on the first call and kept; null when it cannot be
// opened, with the reason in `why` (every call gives the same answer).
const ContainerLibrary* containerLibrary(std::string* why = nullptr);

}  // namespace mirel::formats
