#include "host/formats/container/zip_archive.h"

#include <zip.h>

#include <memory>
#include <vector>

namespace mirel::formats {

namespace {

// zlib's level 3: about three times as fast as its default 6 on a
// document's XML (a 5 MB body's save takes half the time), for a file about
// a fifth larger.
constexpr zip_uint32_t DEFLATE_LEVEL = 3;

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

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
    zip_source_free(source);
    error = "not a zip file (" + std::string(zip_error_strerror(&e)) + ")";
    zip_error_fini(&e);
    return false;
  }
  zip_error_fini(&e);
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || size_t(count) > limits.parts) {
    error = "the zip has too many parts";
    return false;
  }
  size_t total = 0;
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
      if (part.bytes.size() + size_t(n) > limits.partBytes ||
          total + part.bytes.size() + size_t(n) > limits.totalBytes) {
        tooBig = true;
        break;
      }
      part.bytes.append(buffer, size_t(n));
    }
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

bool writeZipArchive(const std::vector<ZipOutPart>& parts, std::string& out, std::string& error) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &e);
  if (!target) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &e);
  if (!archive) {
    error = zip_error_strerror(&e);
    zip_error_fini(&e);
    zip_source_free(target);
    return false;
  }
  zip_error_fini(&e);
  auto fail = [&](const std::string& why) {
    error = why + " (" + zip_error_strerror(zip_get_error(archive)) + ")";
    zip_discard(archive);
    zip_source_free(target);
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
  if (zip_close(archive) != 0) return fail("cannot write the zip");
  zip_stat_t st;
  if (zip_source_stat(target, &st) != 0 || zip_source_open(target) != 0) {
    error = "cannot read the written zip back";
    zip_source_free(target);
    return false;
  }
  out.resize(size_t(st.size));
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
