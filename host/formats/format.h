// File formats of documents, chosen by the file's extension: each has a
// reader, a writer, or both. Failures are BASIC error codes.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/visibility.h"
#include "host/document/document.h"

namespace mirel::formats {

// What a reader has to say beyond its result: what it dropped (warnings)
// and, with an error code, why it failed. readDocument writes them to
// standard error, naming the file.
struct FormatNotes {
  std::vector<std::string> warnings;
  std::string error;
  void warn(const std::string& what);  // once per distinct text
};

struct DocumentFormat {
  const char* extension;  // lower case, with the dot
  // Fills a new document from the file's bytes; null: the format is not read.
  int (*read)(std::string_view bytes, document::Document& out, FormatNotes& notes);
  // The document as the file's bytes; null: the format is not written.
  int (*write)(const document::Document& doc, std::string& out);
  // A zip of XML parts (ODT, DOCX): read and written through libmrformats.so.
  bool zipped = false;
  // Writes straight into the open, empty file `fd` (so the file's bytes are
  // never held whole); a failed write leaves its errno in `ioError`. Null:
  // writeDocument writes what `write` gives.
  int (*writeFile)(const document::Document& doc, int fd, int& ioError) = nullptr;
};

// The format of a path by its extension (any case); null when none fits.
const DocumentFormat* formatFor(const std::string& path);

// Reads the document at `path` (its path and title set). 0 or an error code:
// 53 no such file, 70 not allowed, 57 a read error, 73 a format that is
// written only or not known, or ODT and DOCX when libmrformats.so cannot
// be loaded (the reason on standard error, as writeDocument does).
int readDocument(const std::string& path, document::Document& out);
// Reads a document from bytes in the format of `path`'s extension (the
// fuzz targets' way in); 73 for a format not read.
int readDocumentBytes(const std::string& path, std::string_view bytes, document::Document& out,
                      FormatNotes& notes);
// Writes it to `path` through a temporary file renamed into place, so a
// failed write leaves the old file whole.
int writeDocument(const document::Document& doc, const std::string& path);

// The formats.
int readText(std::string_view bytes, document::Document& out);
// The same, the document's plain lines kept as stretches of `bytes`.
int readTextBlock(const std::shared_ptr<std::string>& bytes, document::Document& out);
int writeText(const document::Document& doc, std::string& out);
// The text as UTF-8 with LF line ends, whatever file it came from: a line
// a paragraph, fields as their values, footnotes not.
MIREL_EXPORT void writePlainUtf8(const document::Document& doc, std::string& out);
int writeHtml(const document::Document& doc, std::string& out);
int writeMarkdown(const document::Document& doc, std::string& out);
// OpenDocument Text: a file that is no zip, lacks its
// parts, holds malformed XML or a part too big is error 104 (invalid data)
// with the reason in the notes, and `out` is left as it was.
int readOdt(std::string_view bytes, document::Document& out, FormatNotes& notes);
int writeOdt(const document::Document& doc, std::string& out);
int writeOdtFile(const document::Document& doc, int fd, int& ioError);
// Office Open XML text (.docx), with the same errors as ODT.
int readDocx(std::string_view bytes, document::Document& out, FormatNotes& notes);
int writeDocx(const document::Document& doc, std::string& out);
int writeDocxFile(const document::Document& doc, int fd, int& ioError);

}  // namespace mirel::formats
