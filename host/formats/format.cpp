#include "host/formats/format.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/error_codes.h"
#include "host/formats/container_library.h"

namespace mirel::formats {

namespace {

int readTextFormat(std::string_view bytes, document::Document& out, FormatNotes&) {
  return readText(bytes, out);
}

const DocumentFormat FORMATS[] = {
    {".txt", readTextFormat, writeText},  {".odt", readOdt, writeOdt, true},
    {".docx", readDocx, writeDocx, true}, {".html", nullptr, writeHtml},
    {".htm", nullptr, writeHtml},         {".md", nullptr, writeMarkdown},
};

// ODT and DOCX need libmrformats.so: false, with the reason on standard
// error, when it cannot be loaded.
bool formatAvailable(const DocumentFormat& format, const std::string& path) {
  std::string why;
  if (!format.zipped || containerLibrary(&why)) return true;
  std::fprintf(stderr, "mirel: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

int errnoCode(int e) {
  switch (e) {
    case ENOENT:
      return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERR_ACCESS_DENIED;
    case ENOSPC:
      return ERR_DISK_FULL;
    case ENOMEM:
      return ERR_OUT_OF_MEMORY;
    default:
      return ERR_IO_ERROR;
  }
}

}  // namespace

void FormatNotes::warn(const std::string& what) {
  for (const std::string& w : warnings)
    if (w == what) return;
  warnings.push_back(what);
}

int readDocumentBytes(const std::string& path, std::string_view bytes, document::Document& out,
                      FormatNotes& notes) {
  const DocumentFormat* format = formatFor(path);
  if (!format || !format->read) return ERR_NOT_IMPLEMENTED;
  document::Document doc;
  if (int error = format->read(bytes, doc, notes)) return error;
  out = std::move(doc);
  return 0;
}

const DocumentFormat* formatFor(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const DocumentFormat& f : FORMATS)
    if (ext == f.extension) return &f;
  return nullptr;
}

int readDocument(const std::string& path, document::Document& out) {
  const DocumentFormat* format = formatFor(path);
  if (!format || !format->read) return ERR_NOT_IMPLEMENTED;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f && !formatAvailable(*format, path)) {
    std::fclose(f);
    return ERR_NOT_IMPLEMENTED;
  }
  if (!f) return errnoCode(errno);
  // In one go when the size is known; what a file that grows meanwhile adds
  // comes after.
  auto block = std::make_shared<std::string>();
  std::string& bytes = *block;
  std::error_code sizeError;
  auto size = std::filesystem::file_size(path, sizeError);
  if (!sizeError && size > 0) {
    bytes.resize(size_t(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) return ERR_IO_ERROR;
  document::Document doc;
  FormatNotes notes;
  // A text file's lines stay in the bytes read, so they are not copied.
  int error =
      format->read == readTextFormat ? readTextBlock(block, doc) : format->read(bytes, doc, notes);
  for (const std::string& w : notes.warnings)
    std::fprintf(stderr, "mirel: %s: warning: %s\n", path.c_str(), w.c_str());
  if (error) {
    if (!notes.error.empty())
      std::fprintf(stderr, "mirel: %s: %s\n", path.c_str(), notes.error.c_str());
    return error;
  }
  doc.path = path;
  doc.title = std::filesystem::path(path).filename().string();
  doc.modified = false;
  out = std::move(doc);
  return 0;
}

int writeDocument(const document::Document& doc, const std::string& path) {
  const DocumentFormat* format = formatFor(path);
  if (!format || !format->write || !formatAvailable(*format, path)) return ERR_NOT_IMPLEMENTED;
  std::string bytes;
  if (int error = format->write(doc, bytes)) return error;
  std::string temporary = path + ".saving";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return errnoCode(errno);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int e = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (ok) e = errno;
    std::remove(temporary.c_str());
    return errnoCode(e);
  }
  return 0;
}

}  // namespace mirel::formats
