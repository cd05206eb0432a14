// One open source: the main text (in memory or a file read line by line) or
// a file named by an INCLUDE metacommand, which becomes the child of the
// file that names it.
#pragma once
#include <cstdint>
#include <cstdio>

#include "compiler/scanner/scan_state.h"
#include "platform/heap_memory.h"

namespace mirel {

// Longest file name kept (a Linux path); longer names are refused with ERR_FILE_NOT_FOUND.
constexpr int SOURCE_NAME_CAPACITY = 4095;
// Includes nest at most this deep, so that a file that includes itself ends
// with ERR_FILE_NOT_FOUND instead of exhausting the process.
constexpr int MAX_INCLUDE_DEPTH = 64;
// Bytes read from one source file at most, as for a file read whole: the
// rest is not read and ERR_PROGRAM_TOO_BIG is reported, so a file without end (a device,
// a pipe) cannot exhaust the process.
constexpr uint32_t SOURCE_FILE_LIMIT = 65000;
// Raw bytes of one line kept before conversion (a UTF-8 character takes up
// to four); the rest of a longer line is read and dropped.
constexpr int RAW_LINE_CAPACITY = 4 * LINE_CAPACITY + 4;

struct SourceFile : public corekit::HeapObject {
  SourceFile* child = nullptr;  // the include now being read
  const char* text = nullptr;   // main source in memory: the next unread character
  char* position = nullptr;     // next character in the line buffer; null: read a new line
  char name[SOURCE_NAME_CAPACITY + 1] = {};  // as shown in the listing
  char path[SOURCE_NAME_CAPACITY + 1] = {};  // under which the file was opened
  const char* placeName = nullptr;  // an include's path as diagnostics name it, kept past its close
  FILE* file = nullptr;
  const char* bytes = nullptr;  // the file's bytes in memory instead of `file`
  uint32_t byteCount = 0;
  uint32_t bytePosition = 0;  // next byte of `bytes`
  uint16_t line = 0;          // lines read so far
  uint16_t column = 1;        // column of the current token
  uint16_t depth = 0;         // 0 for the main source, one more per include
  char* rawLine = nullptr;    // file reading: the line as read, before conversion
  uint32_t bytesRead = 0;     // of the file so far
  bool exhausted = false;     // the file's limit was reached: no more lines
};

// Opens a source. `name` is what listings and diagnostics show; `openName`
// (null: `name`) is the name tried first when a file has to be opened, then
// `name`, then `name` lower-cased, each also inside the job's include
// directory. With `text` the source lies in memory and no file is opened. A
// file that cannot be opened leaves pending ERR_FILE_NOT_FOUND with the name as message
// argument and an empty source. Null only when memory runs out (pending ERR_OUT_OF_MEMORY).
SourceFile* OpenSourceFile(const char* name, const char* openName, const char* text,
                           ScanState& state);
// Opens the main source from the bytes of its file (not copied; they must
// outlive the source): read as the file itself would be.
SourceFile* OpenSourceBytes(const char* name, const char* bytes, uint32_t count, ScanState& state);
// Closes the file and every include below it, and frees them.
void CloseSourceFile(SourceFile* file);

// Reads the next line into state.line and positions the file at its start;
// false at the end of the source. Over-long lines are cut with pending WARN_LINE_TOO_LONG.
bool ReadSourceLine(SourceFile& file, ScanState& state);

// Writes the listing header of a source that is opened or resumed.
void ListSourceHeader(const SourceFile& file);

}  // namespace mirel
