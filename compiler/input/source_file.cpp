#include "compiler/input/source_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler/driver/compile_job.h"
#include "compiler/input/source_charset.h"
#include "platform/heap_memory.h"
#include "platform/path_join.h"

namespace mirel {

namespace {

void CopyName(char* target, const char* source) {
  size_t n = std::strlen(source);
  if (n > size_t(SOURCE_NAME_CAPACITY)) n = SOURCE_NAME_CAPACITY;
  std::memcpy(target, source, n);
  target[n] = 0;
}

void LowerCase(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = char(*text - 'A' + 'a');
  }
}

// Directories open for reading on Linux but hold no lines.
FILE* OpenForReading(const char* name) {
  if (name[0] == 0 || std::strlen(name) > size_t(SOURCE_NAME_CAPACITY)) return nullptr;
  struct stat info;
  if (stat(name, &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  return std::fopen(name, "r");
}

// The name itself, then the name inside the include directories; `opened`
// gets the path that opened.
FILE* OpenRound(const char* name, char* opened) {
  if (FILE* f = OpenForReading(name)) {
    CopyName(opened, name);
    return f;
  }
  const CompileOptions& options = Job().options;
  for (int i = -1; i < int(options.moreIncludeDirCount); ++i) {
    const char* dir = i < 0 ? options.includeDir : options.moreIncludeDirs[i];
    if (dir == nullptr || dir[0] == 0) continue;
    corekit::CoreString path = corekit::joinPath(dir, name);
    if (FILE* f = OpenForReading(path.chars())) {
      CopyName(opened, path.chars());
      return f;
    }
  }
  return nullptr;
}

void FinishLine(SourceFile& file, ScanState& state) {
  // A first line "#!..." names the interpreter of an executable script: it
  // is read as an empty line, so the lines after it keep their numbers.
  if (file.line == 0 && state.line[0] == '#' && state.line[1] == '!') {
    state.line[0] = 0;
    if (state.pendingDiagnostic == WARN_LINE_TOO_LONG ||
        state.pendingDiagnostic == WARN_CHARACTER_REPLACED)
      state.pendingDiagnostic = 0;
  }
  file.position = state.line;
  ++file.line;
  file.column = 1;
  if (Job().options.traceFlag) Trace("\r%d ", file.line);
}

// Main source in memory: up to NUL, LF or CR; CR LF is one line end.
bool ReadTextLine(SourceFile& file, ScanState& state) {
  const char* p = file.text;
  if (*p == 0) return false;
  int kept = 0;
  bool overLong = false;
  while (*p && *p != '\n' && *p != '\r') {
    if (kept < LINE_CAPACITY) {
      state.line[kept++] = *p == '\f' ? ' ' : *p;
    } else {
      overLong = true;
    }
    ++p;
  }
  state.line[kept] = 0;
  if (*p == '\r') {
    ++p;
    if (*p != '\n' && *p != 0) {
      // A lone CR ends the kept part; the rest up to LF counts as over-long.
      overLong = true;
      while (*p && *p != '\n') ++p;
    }
  }
  if (*p == '\n') ++p;
  file.text = p;
  if (overLong) state.pendingDiagnostic = WARN_LINE_TOO_LONG;
  FinishLine(file, state);
  return true;
}

// Reads one line of at most RAW_LINE_CAPACITY bytes; the rest of a longer
// line is dropped. False at the end of the file or once its limit is reached.
bool ReadRawLine(SourceFile& file, size_t& length, bool& overLong) {
  if (file.exhausted) return false;
  if (file.rawLine == nullptr) {
    file.rawLine = static_cast<char*>(corekit::heapAlloc(RAW_LINE_CAPACITY));
    if (file.rawLine == nullptr) return false;
  }
  length = 0;
  overLong = false;
  bool any = false;
  auto next = [&file]() -> int {
    if (!file.bytes) return getc_unlocked(file.file);
    if (file.bytePosition >= file.byteCount) return EOF;
    return static_cast<unsigned char>(file.bytes[file.bytePosition++]);
  };
  for (int c; (c = next()) != EOF;) {
    any = true;
    if (++file.bytesRead > SOURCE_FILE_LIMIT) {
      file.exhausted = true;
      break;
    }
    if (c == '\n') break;
    if (length < size_t(RAW_LINE_CAPACITY)) {
      file.rawLine[length++] = char(c);
    } else {
      overLong = true;
    }
  }
  return any;
}

bool ReadFileLine(SourceFile& file, ScanState& state) {
  size_t length = 0;
  bool overLong = false;
  if (!ReadRawLine(file, length, overLong)) return false;
  // Text mode: a CR before the line feed belongs to the line end.
  if (length > 0 && file.rawLine[length - 1] == '\r') --length;
  int replaced = 0;
  length = ToEngineCharset(file.rawLine, length, replaced);
  if (replaced) state.pendingDiagnostic = WARN_CHARACTER_REPLACED;
  size_t kept = 0;
  for (size_t i = 0; i < length && file.rawLine[i] != 0; ++i) {
    if (kept == size_t(LINE_CAPACITY)) {
      overLong = true;
      break;
    }
    state.line[kept++] = file.rawLine[i] == '\f' ? ' ' : file.rawLine[i];
  }
  state.line[kept] = 0;
  if (overLong) state.pendingDiagnostic = WARN_LINE_TOO_LONG;
  // The line that reached the limit is the file's last; it carries the error.
  if (file.exhausted) state.pendingDiagnostic = ERR_PROGRAM_TOO_BIG;
  FinishLine(file, state);
  return true;
}

}  // namespace

SourceFile* OpenSourceFile(const char* name, const char* openName, const char* text,
                           ScanState& state) {
  SourceFile* file = new (std::nothrow) SourceFile;
  if (file == nullptr) {
    state.pendingDiagnostic = ERR_OUT_OF_MEMORY;
    return nullptr;
  }
  state.pendingDiagnostic = 0;
  state.optionChange = false;
  CopyName(file->name, name);
  ListSourceHeader(*file);
  if (text != nullptr) {
    file->text = text;
    return file;
  }
  // The name as given (or the one to open first), then the name as shown,
  // then lower-cased, each also inside the include directory.
  char candidate[SOURCE_NAME_CAPACITY + 1];
  const char* forms[3] = {openName ? openName : name, name, nullptr};
  CopyName(candidate, name);
  LowerCase(candidate);
  forms[2] = candidate;
  for (int i = 0; i < 3 && file->file == nullptr; ++i) {
    if (i > 0 && std::strcmp(forms[i], forms[i - 1]) == 0) continue;
    file->file = OpenRound(forms[i], file->path);
  }
  // A later form that opens the file clears what an earlier one raised.
  if (file->file == nullptr) {
    state.SetMessageArgument(name);
    state.pendingDiagnostic = ERR_FILE_NOT_FOUND;
  }
  return file;
}

SourceFile* OpenSourceBytes(const char* name, const char* bytes, uint32_t count, ScanState& state) {
  SourceFile* file = new (std::nothrow) SourceFile;
  if (file == nullptr) {
    state.pendingDiagnostic = ERR_OUT_OF_MEMORY;
    return nullptr;
  }
  state.pendingDiagnostic = 0;
  state.optionChange = false;
  CopyName(file->name, name);
  ListSourceHeader(*file);
  file->bytes = bytes;
  file->byteCount = count;
  return file;
}

void CloseSourceFile(SourceFile* file) {
  while (file != nullptr) {
    SourceFile* child = file->child;
    if (file->file) std::fclose(file->file);
    corekit::heapFree(file->rawLine);
    delete file;
    file = child;
  }
}

bool ReadSourceLine(SourceFile& file, ScanState& state) {
  bool got = false;
  if (file.text != nullptr) {
    got = ReadTextLine(file, state);
  } else if (file.file != nullptr || file.bytes != nullptr) {
    got = ReadFileLine(file, state);
  }
  if (!got) {
    file.position = nullptr;
    return false;
  }
  return true;
}

void ListSourceHeader(const SourceFile& file) {
  if (Job().options.listFlag && Job().listFile) {
    std::fprintf(static_cast<FILE*>(Job().listFile), "\n *** %s ***\n\n", file.name);
  }
}

}  // namespace mirel
