/*
 * Reads a zip from memory into a list of parts and writes a list of parts as a zip, both through
 * libzip. Reading checks the limits against the directory and again against the bytes that really
 * come out. Writing goes either straight into an open file, through the callback writeToFile with
 * a FileTarget as its state, or into a memory source that is copied to a string afterwards. libzip
 * does the real writing in zip_close, so the pieces, the FileTarget and the target source must all
 * last until then.
 */
#include "host/formats/container/zip_archive.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace mirel::formats {

namespace {

// zlib's level 3: about three times as fast as its default 6 on a
// document's XML (a 5 MB body's save takes half the time), for a file about
// a fifth larger.
constexpr zip_uint32_t DEFLATE_LEVEL = 3;

// Closes an archive without writing anything, which suits one opened only for reading; its source
// goes with it.
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// A zip written straight into an open file (a new, empty one): libzip
// writes it front to back, going back only to fill in the local headers.
struct FileTarget {
  // Borrowed from the caller's ZipTarget and not closed here.
  int fd;
  zip_error_t error;
  int failedErrno;
};

// Keeps errno twice: in the libzip error for the message, and in failedErrno, which
// writeZipArchive hands on as ioError. It must be called before anything else can change errno.
zip_int64_t failWith(FileTarget& t, int code) {
  t.failedErrno = errno;
  zip_error_set(&t.error, code, errno);
  return -1;
}

// libzip drives the target by commands. A result of -1 means failure, after which libzip fetches
// the details with ZIP_SOURCE_ERROR, so a failing branch has to fill t.error first.
zip_int64_t writeToFile(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  FileTarget& t = *static_cast<FileTarget*>(state);
  switch (command) {
    // The answer is a bit set of the commands handled below; -1 ends the argument list. A newly
    // handled command has to be added here as well.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
          ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
          ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
          ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
      // Nothing there yet: a new archive.
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &t.error);
      // The macro gives null, with the error already set, when the buffer is too small for the
      // structure.
      if (!st) return -1;
      zip_stat_init(st);
      st->size = 0;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_BEGIN_WRITE:
      return ::lseek(t.fd, 0, SEEK_SET) < 0 ? failWith(t, ZIP_ER_SEEK) : 0;
    case ZIP_SOURCE_WRITE: {
      const char* bytes = static_cast<const char*>(data);
      // write may take fewer bytes than asked: of 100 bytes it may take 60, and the next turn then
      // offers the 40 from offset 60. A call interrupted by a signal is simply repeated.
      for (zip_uint64_t done = 0; done < length;) {
        ssize_t n = ::write(t.fd, bytes + done, size_t(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          // A result of 0 sets no errno, so one is supplied for failWith to record.
          if (n == 0) errno = ENOSPC;
          return failWith(t, ZIP_ER_WRITE);
        }
        done += zip_uint64_t(n);
      }
      return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &t.error);
      if (!seek) return -1;
      return ::lseek(t.fd, off_t(seek->offset), seek->whence) < 0 ? failWith(t, ZIP_ER_SEEK) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
      off_t at = ::lseek(t.fd, 0, SEEK_CUR);
      return at < 0 ? failWith(t, ZIP_ER_TELL) : zip_int64_t(at);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&t.error, data, length);
    // Nothing to read back: the file starts empty.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
      return 0;
    default:
      zip_error_set(&t.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

// Folder entries are left out, and the other parts keep the order of the directory. The source
// only borrows `bytes` (its free flag is 0), while the parts get copies of their own.
bool readZipArchive(std::string_view bytes, std::vector<ZipPart>& parts, std::string& error,
                    const ZipLimits& limits) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  if (!source) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &e));
  if (!archive) {
    // A failed open leaves the source with the caller, so it is freed here; after a successful one
    // it belongs to the archive.
    zip_source_free(source);
    error = "not a zip file (" + std::string(zip_error_strerror(&e)) + ")";
    zip_error_fini(&e);
    return false;
  }
  zip_error_fini(&e);
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // Checked before the count is used to reserve memory.
  if (count < 0 || size_t(count) > limits.parts) {
    error = "the zip has too many parts";
    return false;
  }
  size_t total = 0;
  // Whatever the caller had in `parts` goes. A failure further down leaves the parts read up to
  // then, so the result counts only when true is returned.
  parts.clear();
  parts.reserve(size_t(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME)) {
      error = "damaged zip directory";
      return false;
    }
    ZipPart part;
    part.name = st.name;
    if (!part.name.empty() && part.name.back() == '/') continue;  // a folder
    part.stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
    // Refuses a part by its declared size before any of it is unpacked; the loop below checks the
    // real size.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limits.partBytes) {
      error = "part " + part.name + " is too big (" + std::to_string(st.size) + " bytes)";
      return false;
    }
    zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
    if (!file) {
      error = "part " + part.name + " cannot be read (" +
              zip_error_strerror(zip_get_error(archive.get())) + ")";
      return false;
    }
    // The size the directory gives (within the limits) in one go, unless
    // it is more than deflate can make of the compressed bytes (a forged
    // directory reserves no more than the file could fill); a part that
    // turns out longer grows past it.
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) &&
        total + st.size <= limits.totalBytes && st.size / 1032 <= st.comp_size)
      part.bytes.reserve(size_t(st.size));
    char buffer[65536];
    zip_int64_t n;
    bool tooBig = false;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
      // Checked before appending, so the part never outgrows the limits. With a part limit of
      // 100000, a first read of 65536 bytes is kept, and a second of 40000 would make 105536 and
      // stops the loop.
      if (part.bytes.size() + size_t(n) > limits.partBytes ||
          total + part.bytes.size() + size_t(n) > limits.totalBytes) {
        tooBig = true;
        break;
      }
      part.bytes.append(buffer, size_t(n));
    }
    // Copied to a string before zip_fclose, which frees the error along with the file.
    std::string readError = n < 0 ? zip_error_strerror(zip_file_get_error(file)) : "";
    zip_fclose(file);
    if (tooBig) {
      error = "part " + part.name + " is too big";
      return false;
    }
    if (n < 0) {
      error = "part " + part.name + " is damaged (" + readError + ")";
      return false;
    }
    total += part.bytes.size();
    parts.push_back(std::move(part));
  }
  return true;
}

// A descriptor of 0 or more in `to` selects the file; otherwise the zip is built in memory and
// ends up in *to.out.
bool writeZipArchive(const std::vector<ZipOutPart>& parts, ZipTarget& to, std::string& error) {
  zip_error_t e;
  zip_error_init(&e);
  FileTarget file{to.fd, {}, 0};
  zip_error_init(&file.error);
  zip_source_t* target = to.fd >= 0 ? zip_source_function_create(writeToFile, &file, &e)
                                    : zip_source_buffer_create(nullptr, 0, 0, &e);
  if (!target) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    zip_error_fini(&file.error);
    return false;
  }
  // The archive takes over one reference to the target and drops it when closed. This second one
  // keeps the source alive, so that a zip built in memory can still be read back after zip_close.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &e);
  if (!archive) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    zip_source_free(target);
    zip_error_fini(&file.error);
    return false;
  }
  zip_error_fini(&e);
  // Ends a failed write. The message is built first, because zip_discard frees the archive that
  // holds the error.
  auto fail = [&](const std::string& why) {
    error = why + " (" + zip_error_strerror(zip_get_error(archive)) + ")";
    to.ioError = file.failedErrno;
    zip_discard(archive);
    zip_source_free(target);
    zip_error_fini(&file.error);
    return false;
  };
  std::vector<zip_buffer_fragment_t> fragments;
  std::string name;
  for (const ZipOutPart& part : parts) {
    // The pieces are read where they are (libzip keeps its own list of
    // them), up to zip_close.
    fragments.clear();
    for (std::string_view piece : part.pieces)
      if (!piece.empty())
        fragments.push_back(
            {reinterpret_cast<zip_uint8_t*>(const_cast<char*>(piece.data())), piece.size()});
    name.assign(part.name);
    zip_buffer_fragment_t none{};  // an empty part: no fragment, yet a list to point at
    zip_source_t* s = zip_source_buffer_fragment(
        archive, fragments.empty() ? &none : fragments.data(), fragments.size(), 0);
    if (!s) return fail("cannot add " + name);
    // Once added, the source belongs to the archive; if adding fails it is still ours and must be
    // freed.
    zip_int64_t index = zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(s);
      return fail("cannot add " + name);
    }
    zip_set_file_compression(archive, zip_uint64_t(index),
                             part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             part.stored ? 0 : DEFLATE_LEVEL);
    zip_file_set_mtime(archive, zip_uint64_t(index), 315532800, 0);  // 1980-01-01: reproducible
  }
  // Here the pieces are read, compressed and written, so a full disk shows up at this call. A
  // failed zip_close leaves the archive open, which is why `fail` may still discard it.
  if (zip_close(archive) != 0) return fail("cannot write the zip");
  zip_error_fini(&file.error);
  if (to.fd >= 0) {
    zip_source_free(target);
    return true;
  }
  std::string& out = *to.out;
  zip_stat_t st;
  if (zip_source_stat(target, &st) != 0 || zip_source_open(target) != 0) {
    error = "cannot read the written zip back";
    zip_source_free(target);
    return false;
  }
  out.resize(size_t(st.size));
  // The whole zip is asked for in one read, and a short count is treated as a failure.
  zip_int64_t n = zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  zip_source_free(target);
  if (n < 0 || zip_uint64_t(n) != st.size) {
    error = "cannot read the written zip back";
    return false;
  }
  return true;
}

}  // namespace mirel::formats
