// The zip container of ODT and DOCX files, over libzip (in libmrformats.so,
// see container_library.h): every part read into memory (with limits on
// sizes, so that a small file cannot claim gigabytes), and parts written
// back in the order given. When the module cannot be loaded, both say so
// in `error`.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::formats {

struct ZipPart {
  std::string name;
  std::string bytes;
  bool stored = false;  // written uncompressed (an ODT's mimetype)
};

// A part to write whose bytes are held elsewhere, in pieces written one
// after the other (the views must outlive writeZip): a large part built in
// pieces and the parts carried from the file read go in without a copy.
struct ZipOutPart {
  std::string_view name;
  std::vector<std::string_view> pieces;
  bool stored = false;
};

struct ZipLimits {
  size_t partBytes = size_t(256) << 20;  // one part, uncompressed
  size_t totalBytes = size_t(1) << 30;   // all parts
  size_t parts = 65535;
};

// The parts of the zip held in `bytes`, in the archive's order. False with
// the reason in `error` when it is no zip, is damaged or breaks a limit.
bool readZip(std::string_view bytes, std::vector<ZipPart>& parts, std::string& error,
             const ZipLimits& limits = {});
// Where a zip is written: into `out`, or (fd >= 0) straight into that open
// file from its start, so that the zip is never held whole in memory. A
// failed write of the file leaves its errno in `ioError`.
struct ZipTarget {
  std::string* out = nullptr;
  int fd = -1;
  int ioError = 0;
};

// The zip of `parts`; false with the reason when libzip fails.
bool writeZip(const std::vector<ZipOutPart>& parts, ZipTarget& target, std::string& error);
bool writeZip(const std::vector<ZipOutPart>& parts, std::string& out, std::string& error);
bool writeZip(const std::vector<ZipPart>& parts, std::string& out, std::string& error);
// A part held whole, to write.
ZipOutPart outPart(const ZipPart& part);

// The part of that name, null when none.
const ZipPart* findPart(const std::vector<ZipPart>& parts, std::string_view name);

}  // namespace mirel::formats
