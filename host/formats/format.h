// File formats of documents, chosen by the file's extension: each has a
// reader, a writer, or both. Failures are BASIC error codes.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/document/document.h"

namespace mirel::formats {

struct DocumentFormat {
  const char* extension;  // lower case, with the dot
  // Fills a new document from the file's bytes; null: the format is not read.
  int (*read)(std::string_view bytes, document::Document& out);
  // The document as the file's bytes; null: the format is not written.
  int (*write)(const document::Document& doc, std::string& out);
};

// The format of a path by its extension (any case); null when none fits.
const DocumentFormat* formatFor(const std::string& path);

// Reads the document at `path` (its path and title set). 0 or an error code:
// 53 no such file, 70 not allowed, 57 a read error, 73 a format that is
// written only or not known.
int readDocument(const std::string& path, document::Document& out);
// Writes it to `path` through a temporary file renamed into place, so a
// failed write leaves the old file whole.
int writeDocument(const document::Document& doc, const std::string& path);

// The formats.
int readText(std::string_view bytes, document::Document& out);
// The same, the document's plain lines kept as stretches of `bytes`.
int readTextBlock(const std::shared_ptr<std::string>& bytes, document::Document& out);
int writeText(const document::Document& doc, std::string& out);
int writeHtml(const document::Document& doc, std::string& out);
int writeMarkdown(const document::Document& doc, std::string& out);

}  // namespace mirel::formats
