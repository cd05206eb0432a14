/*
 * Derives the listing's name from a source name and loads a source file into one heap buffer.
 * Loading opens the file, measures it by seeking to its end, checks the size, reads, and converts
 * the bytes to the engine's character set. On success the caller owns the buffer; on failure *text
 * stays null and the file is already closed.
 */
#include "compiler/driver/job_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/input/source_charset.h"
#include "platform/heap_memory.h"

namespace mirel {

namespace {

FILE* OpenRegularFile(const char* name) {
  if (name == nullptr || name[0] == 0) return nullptr;
  struct stat info;
  // fopen in read mode can succeed on a directory, so directories are refused here and count as
  // not found.
  if (stat(name, &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  return std::fopen(name, "r");
}

}  // namespace

void UpperCaseName(char* name) {
  for (; *name; ++name) {
    if (*name >= 'a' && *name <= 'z') *name = char(*name - 'a' + 'A');
  }
}

bool ListingName(const char* sourceName, char* out, size_t capacity) {
  size_t length = std::strlen(sourceName);
  size_t fileStart = 0;
  for (size_t i = 0; i < length; ++i) {
    char c = sourceName[i];
    if (c == '/' || c == '\\' || c == ':') fileStart = i + 1;
  }
  size_t cut = length;
  for (size_t i = fileStart; i < length; ++i) {
    if (sourceName[i] == '.') cut = i;
  }
  // sizeof counts the NUL: "src/a.b/prog.bas" has fileStart 8 and cut 12, needs 17 bytes and gives
  // "src/a.b/PROG.LST".
  if (cut + sizeof ".LST" > capacity) return false;
  std::memcpy(out, sourceName, cut);
  std::memcpy(out + cut, ".LST", sizeof ".LST");
  UpperCaseName(out + fileStart);
  return true;
}

int16_t ReadWholeSource(const char* name, const char* alternate, char** text, int& replaced) {
  *text = nullptr;
  replaced = 0;
  FILE* file = OpenRegularFile(name);
  if (file == nullptr && alternate != nullptr) file = OpenRegularFile(alternate);
  if (file == nullptr) return ERR_FILE_NOT_FOUND;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return ERR_IO_ERROR;
  }
  if (length > MAX_WHOLE_SOURCE) {
    std::fclose(file);
    return ERR_PROGRAM_TOO_BIG;
  }
  char* buffer = static_cast<char*>(corekit::heapAlloc(size_t(length) + 1));
  if (buffer == nullptr) {
    std::fclose(file);
    return ERR_OUT_OF_MEMORY;
  }
  size_t got = std::fread(buffer, 1, size_t(length), file);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    corekit::heapFree(buffer);
    return ERR_IO_ERROR;
  }
  buffer[got] = 0;
  // A NUL byte inside the file ends the text here. Conversion works in place and may change the
  // length, hence the second terminator.
  size_t textLength = std::strlen(buffer);
  textLength = ToEngineCharset(buffer, textLength, replaced);
  buffer[textLength] = 0;
  *text = buffer;
  return 0;
}

}  // namespace mirel
