// Module files: program images written to a file and read back, so that a
// host can keep compiled programs and LIBRARY modules without their source.
//
// Layout (offsets from the first byte of the header, which need not be the
// first byte of the file): the 42-byte image header, the extra text, the
// procedure names, the second text block, the token stream, the source name
// (only when written with it), then the module block at moduleOffset. An
// offset and size of 0 mean the part is absent.
//
// The second text block, the token stream and the source name are
// scrambled. Scrambling only keeps the program text from being read at a
// glance; it is no protection of any kind: anyone can undo it.
//
// Reading never trusts the file: every part must lie inside the file, a cut
// or damaged file is refused with its load error, and nothing is read
// outside the bytes the file holds.
#pragma once
#include <cstdint>
#include <cstdio>

#include "common/image.h"
#include "common/visibility.h"

namespace mirel {

// The byte-wise transformation of the scrambled parts; applying it twice
// gives the bytes back.
void scrambleBytes(unsigned char* bytes, uint32_t count);

// The file stream of module files.
class MODULEFILE {
 public:
  MODULEFILE() = default;
  ~MODULEFILE() { Close(); }
  MODULEFILE(const MODULEFILE&) = delete;
  MODULEFILE& operator=(const MODULEFILE&) = delete;

  // For writing: opens an existing file for reading and writing, else
  // creates it. For reading: read-only. Failure sets the error flag.
  bool Open(const char* name, bool forWriting);
  void Close();
  // Closes and re-creates the file empty.
  bool Truncate();

  void Seek(uint32_t position);
  uint32_t Position() const { return position_; }
  // Bytes in the file, 0 when it is not open.
  uint32_t FileSize();

  // A short read or write sets the error flag; a read fills the rest with 0.
  bool Read(void* buffer, uint32_t count);
  bool Write(const void* buffer, uint32_t count);
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadLong();
  void WriteByte(uint8_t value) { Write(&value, 1); }
  void WriteWord(uint16_t value);
  void WriteLong(uint32_t value);

  // A length byte and the scrambled characters; texts of 256 characters or
  // more set the error flag.
  bool WriteShortString(const char* text);
  // The reverse, then the text import; `text` holds at least 256 bytes.
  bool ReadShortString(char* text);

  const char* Name() const { return name_ ? name_ : ""; }
  bool Failed() const { return error_; }
  void SetFailed() { error_ = true; }
  // The character set of the texts in the file.
  uint16_t Charset() const { return charset_; }
  void SetCharset(uint16_t charset) { charset_ = charset; }

 private:
  std::FILE* file_ = nullptr;
  uint16_t charset_ = 0;
  uint32_t position_ = 0;
  unsigned char* buffer_ = nullptr;  // work buffer of 256 bytes
  char* name_ = nullptr;
  bool error_ = false;
};

// The image operations. WriteImage writes the header and the parts and
// leaves the file at moduleOffset, where the caller writes the module block.
bool WriteImage(PROGRAMIMAGE& image, MODULEFILE& file, bool withSourceName);
// Reads and checks the header, the extra text and the procedure names;
// false (and the file failed) for a foreign or damaged header.
bool ReadHeader(PROGRAMIMAGE& image, MODULEFILE& file);
// The lazily read parts: nothing when absent or already loaded; a block
// that cannot be read stays absent (size 0).
void LoadSectionB(PROGRAMIMAGE& image, MODULEFILE& file);
void LoadTokens(PROGRAMIMAGE& image, MODULEFILE& file);
void LoadSourceName(PROGRAMIMAGE& image, MODULEFILE& file);
// Reads and checks the module block at moduleOffset: false when it is cut,
// damaged or not a module block.
bool LoadModuleBlock(PROGRAMIMAGE& image, MODULEFILE& file);

// Whole files for the host. SaveModuleFile writes the image with its source
// name; returns 0 or an error code (ERR_FILE_NOT_FOUND when the file cannot be written).
MIREL_EXPORT int16_t SaveModuleFile(PROGRAMIMAGE& image, const char* path);
// Reads a whole module file: header, token stream, source name and module
// block. Returns the image, or null with the error code: ERR_FILE_NOT_FOUND when the file
// does not open, 907 for a foreign, cut or damaged file, 905 for a file of a
// format older than this reader knows.
MIREL_EXPORT PROGRAMIMAGE* LoadModuleFile(const char* path, int16_t& error);

}  // namespace mirel
