/*
 * Turns files into documents and back: the path's extension picks a row of one table, and that
 * row's functions convert while the code here does the file work. Reading loads the whole file,
 * lets the reader fill a fresh document and hands it to the caller only on success. Writing goes
 * to a temporary file that is renamed over the target as the last step. System errors become BASIC
 * error codes on the way out.
 */
#include "host/formats/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/error_codes.h"
#include "host/formats/container_library.h"
#include "platform/file_guard.h"

namespace mirel::formats {

namespace {

// Gives readText the table's signature. readDocument also compares a row's reader with this
// function to choose readTextBlock, so the .txt row must keep pointing here.
int readTextFormat(std::string_view bytes, document::Document& out, FormatNotes&) {
  return readText(bytes, out);
}

const DocumentFormat FORMATS[] = {
    {".txt", readTextFormat, writeText},
    {".odt", readOdt, writeOdt, true, writeOdtFile},
    {".docx", readDocx, writeDocx, true, writeDocxFile},
    {".html", nullptr, writeHtml},
    {".htm", nullptr, writeHtml},
    {".md", nullptr, writeMarkdown},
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

// Takes the same steps as readDocument without the disk: it does not ask for the container
// library, sets no path or title itself, and gives the notes back to the caller instead of
// printing them.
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
  // tolower needs a value in the range of unsigned char, so a negative char is cast first.
  // "Report.ODT" gives ".odt"; a file named just ".txt" has no extension and fits no format.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const DocumentFormat& f : FORMATS)
    if (ext == f.extension) return &f;
  return nullptr;
}

int readDocument(const std::string& path, document::Document& out) {
  const DocumentFormat* format = formatFor(path);
  if (!format || !format->read) return ERR_NOT_IMPLEMENTED;
  // Through the file guard: a confined program reaches only its folder.
  int fd = corekit::guardedOpen(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errnoCode(errno);
  // Checked after the open, so a missing .odt is reported as not found even when the library
  // cannot be loaded.
  if (!formatAvailable(*format, path)) {
    ::close(fd);
    return ERR_NOT_IMPLEMENTED;
  }
  // In one go when the size is known; what a file that grows meanwhile adds
  // comes after.
  auto block = std::make_shared<std::string>();
  std::string& bytes = *block;
  struct stat info {};
  bool failed = false;
  // Pipes and files that report size 0 skip this and are read by the loop below alone.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = n < 0;
        break;
      }
      got += size_t(n);
    }
    // A file cut short meanwhile ends the loop early, and the zero bytes that resize put past
    // `got` must go: of 1000 bytes expected and 600 read, 600 stay.
    bytes.resize(got);
  }
  char buffer[65536];
  while (!failed) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    bytes.append(buffer, size_t(n));
  }
  ::close(fd);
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
  // Converted before any file is created, so a failing writer leaves nothing to remove.
  if (!format->writeFile)
    if (int error = format->write(doc, bytes)) return error;
  // The folder of the name through the file guard, so that a confined
  // program writes only below its folder; the temporary file beside it.
  corekit::GuardedName target;
  if (!target.resolve(path.c_str())) return errnoCode(errno);
  std::string temporary = std::string(target.leaf()) + ".saving";
  int fd = ::openat(target.folder(), temporary.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errnoCode(errno);
  bool ok = true;
  int e = 0;
  if (format->writeFile) {
    if (int error = format->writeFile(doc, fd, e)) {
      ::close(fd);
      ::unlinkat(target.folder(), temporary.c_str(), 0);
      // An errno, when there is one, says more than the writer's own code: ENOSPC becomes
      // ERR_DISK_FULL.
      return e ? errnoCode(e) : error;
    }
  }
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false, e = n < 0 ? errno : ENOSPC;
    else
      done += size_t(n);
  }
  // close can report a write error that came late, so the rename waits for its result. An earlier
  // error in `e` is kept.
  if (::close(fd) != 0 && ok) ok = false, e = errno;
  if (ok && ::renameat(target.folder(), temporary.c_str(), target.folder(), target.leaf()) != 0)
    ok = false, e = errno;
  if (!ok) {
    ::unlinkat(target.folder(), temporary.c_str(), 0);
    return errnoCode(e);
  }
  return 0;
}

}  // namespace mirel::formats
