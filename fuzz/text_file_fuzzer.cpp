// Text files read through a file channel in both formats: the input is a
// file's bytes, read line by line into buffers of several sizes until the
// end; in the UTF-8 format every line is then written to a second file and
// read back, and must come back as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "fuzz/fuzz_engine.h"
#include "runtime/library/vmiosys.h"
#include "runtime/vm/vm.h"

namespace {

// The file names, relative to the scratch folder where the file guard
// resolves them.
constexpr const char* INPUT_FILE = "text_in";
constexpr const char* OUTPUT_FILE = "text_out";

// Every line of the file on channel 1, read into buffers of `size` bytes.
std::vector<std::string> readLines(VMIOSYS& files, const std::string& path, int size) {
  std::vector<std::string> lines;
  // The file was just written: failing to open it means the target reads nothing.
  if (!files.OPEN(path.c_str(), "I", 1)) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size));
  for (int n = 0; n < 100000; ++n) {
    ERRCODE = 0;
    bool whole = true;
    bool ok = files.READ(1, buffer.data(), size, &whole);
    if (!ok || ERRCODE != 0) break;
    lines.emplace_back(buffer.data());
  }
  ERRCODE = 0;
  files.CLOSE(1);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  std::string in = INPUT_FILE, out = OUTPUT_FILE;
  int folder = fuzz::guardedScratchFolder();
  int fd = ::openat(folder, INPUT_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  ::close(fd);
  VMIOSYS files;
  for (TextFiles format : {TextFiles::ORIGINAL, TextFiles::UTF8}) {
    files.textFiles = format;
    for (int bufferSize : {2, 17, 256}) readLines(files, in, bufferSize);
  }
  // What the UTF-8 format reads, it writes so that it reads back the same
  // (lines without NUL bytes, CR, LF or Ctrl-Z, which reading takes apart).
  files.textFiles = TextFiles::UTF8;
  std::vector<std::string> lines = readLines(files, in, 256);
  if (!files.OPEN(out.c_str(), "O", 2)) std::abort();
  for (const std::string& line : lines) files.WRITE(2, line + "\r\n");
  files.CLOSE(2);
  std::vector<std::string> again = readLines(files, out, 256);
  if (again != lines) std::abort();
  ERRCODE = 0;
  ::unlinkat(folder, INPUT_FILE, 0);
  ::unlinkat(folder, OUTPUT_FILE, 0);
  return 0;
}
