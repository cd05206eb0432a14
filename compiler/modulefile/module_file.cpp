/*
 * Writes program images to a byte stream and reads them back. WriteImage lays the parts down
 * behind a reserved header, notes their offsets and returns to fill the header in; SaveModuleFile
 * then appends the module block. ReadHeader checks the offsets and sizes first, and the other
 * loaders rely on those checked values. I/O errors collect in one flag of the stream that stays
 * set until the next Open, so a run of reads or writes can be tested once at its end. Offsets
 * count from the image's filePosition, which lets an image start anywhere in a file.
 */
#include "compiler/modulefile/module_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "platform/charset.h"

namespace mirel {

namespace {

constexpr uint32_t HEADER_SIZE = sizeof(ImageHeader);
constexpr uint16_t OLDEST_VERSION = 0x0100;  // used '_' before the kind letter

// The scramble key: a constant of this implementation, the same for every
// write and read.
constexpr unsigned char SCRAMBLE_KEY[16] = {0x4D, 0x69, 0x72, 0x65, 0x6C, 0x42, 0x41, 0x53,
                                            0x49, 0x43, 0x2D, 0x6D, 0x6F, 0x64, 0x75, 0x6C};

// The text import: the file's character set to the system's, then every
// carriage return removed. Returns a malloc'd, zero-terminated text or null.
char* importText(const unsigned char* bytes, uint32_t count, uint16_t fileCharset) {
  std::string_view text(reinterpret_cast<const char*>(bytes), count);
  // Must live until the loop below is done, because text points into it after a conversion.
  corekit::CoreString converted;
  uint16_t system = corekit::systemCharset();
  if (fileCharset != system) {
    if (!corekit::convertCharset(text, fileCharset, system, converted)) return nullptr;
    text = converted.view();
  }
  // Dropping carriage returns only shortens the text, so size plus one is enough: A, CR, LF, B
  // gets 5 bytes and uses 4.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) return nullptr;
  size_t n = 0;
  for (char c : text)
    if (c != '\r') out[n++] = c;
  out[n] = '\0';
  return out;
}

// A part of the file: inside the file and after the header, or absent.
bool partFits(const PROGRAMIMAGE& image, uint32_t offset, uint32_t size, uint32_t fileSize) {
  if (size == 0) return true;
  // Added in 64 bits so that a huge offset cannot wrap around and pass. With filePosition 0,
  // offset 42 and size 10, the file must hold at least 52 bytes.
  uint64_t begin = uint64_t(image.filePosition) + offset;
  return offset >= HEADER_SIZE && begin + size <= fileSize;
}

// Reads size bytes at the part's offset into a new malloc'd block (one byte
// more, zero, for texts); null when the file fails.
unsigned char* readPart(PROGRAMIMAGE& image, MODULEFILE& file, uint32_t offset, uint32_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size + 1));
  if (!bytes) return nullptr;
  file.Seek(image.filePosition + offset);
  if (!file.Read(bytes, size)) {
    std::free(bytes);
    return nullptr;
  }
  bytes[size] = 0;
  return bytes;
}

// A scrambled text part, unscrambled and imported; the size becomes the
// length of the imported text.
char* loadScrambledText(PROGRAMIMAGE& image, MODULEFILE& file, uint32_t offset, uint16_t size,
                        uint16_t& loaded) {
  file.SetCharset(image.header.imageAttr & 0x7F);
  unsigned char* bytes = readPart(image, file, offset, size);
  char* text = nullptr;
  if (bytes) {
    // Unscrambling comes before the import because the key runs over the bytes as they stand in
    // the file; converting first would change their values and count.
    scrambleBytes(bytes, size);
    text = importText(bytes, size, file.Charset());
    std::free(bytes);
  }
  loaded = text ? uint16_t(std::strlen(text)) : 0;
  return text;
}

// Writes a copy of count bytes, scrambled; the data itself is left alone.
bool writeScrambled(MODULEFILE& file, const void* data, uint32_t count) {
  if (count == 0) return true;
  unsigned char* copy = static_cast<unsigned char*>(std::malloc(count));
  if (!copy) {
    // WriteImage ignores the result of this function and looks only at the flag, so running out of
    // memory has to be recorded there.
    file.SetFailed();
    return false;
  }
  std::memcpy(copy, data, count);
  scrambleBytes(copy, count);
  bool ok = file.Write(copy, count);
  std::free(copy);
  return ok;
}

// Goes field by field in the order in which ReadHeader reads: 4 + 2 + 1 + 1 bytes, five pairs of 4
// + 2, then 4, together 42. Any change here needs the same change there.
void writeHeader(const ImageHeader& h, MODULEFILE& file) {
  file.Write(h.magic, 4);
  file.WriteWord(h.version);
  file.WriteByte(h.imageAttr);
  file.WriteByte(h.procCount);
  const uint32_t offsets[] = {h.textOffset, h.procNamesOffset, h.sectionBOffset, h.tokensOffset,
                              h.sourceNameOffset};
  const uint16_t sizes[] = {h.textSize, h.procNamesSize, h.sectionBSize, h.tokensSize,
                            h.sourceNameSize};
  for (int i = 0; i < 5; ++i) {
    file.WriteLong(offsets[i]);
    file.WriteWord(sizes[i]);
  }
  file.WriteLong(h.moduleOffset);
}

// Length of a zero-terminated text that fits a 16-bit size field; false for
// a longer one.
bool textLength(const char* text, uint16_t& length) {
  // A null text counts as length 0, which makes its part absent.
  size_t n = text ? std::strlen(text) : 0;
  if (n > 0xFFFF) return false;
  length = uint16_t(n);
  return true;
}

}  // namespace

void scrambleBytes(unsigned char* bytes, uint32_t count) {
  unsigned char k[16];
  // Each call starts from a fresh copy of the key, so a part must be unscrambled from its own
  // first byte.
  std::memcpy(k, SCRAMBLE_KEY, sizeof k);
  unsigned i = 0, p = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // The key changes with the position and never with the data, which is why a second pass undoes
    // the first. For byte 0 the product is 0 and k[0] alone is mixed in; byte 1 gets k[1] and the
    // already changed k[0] times 1.
    bytes[n] = uint8_t(bytes[n] ^ uint8_t(k[0] * i) ^ k[p]);
    // A used key byte takes in its right neighbour, the last one k[0], modulo 256. After 16 bytes
    // only i and p restart; the changed key carries on.
    k[p] = uint8_t(k[p] + (i < 15 ? k[p + 1] : k[0]));
    if (k[p] == 0) k[p] = 1;
    ++p;
    if (++i == 16) i = 0, p = 0;
  }
}

// ------------------------------------------------------------ MODULEFILE

bool MODULEFILE::Open(const char* name, bool forWriting) {
  Close();
  // Cleared after Close, which may itself set the flag. No other method resets it.
  error_ = false;
  position_ = 0;
  size_t n = name ? std::strlen(name) : 0;
  name_ = static_cast<char*>(std::malloc(n + 1));
  buffer_ = static_cast<unsigned char*>(std::malloc(256));
  if (!name_ || !buffer_ || !name) {
    error_ = true;
    return false;
  }
  std::memcpy(name_, name, n + 1);
  charset_ = corekit::systemCharset();
  if (forWriting) {
    // This mode keeps the contents of an existing file; a caller that wants to replace them calls
    // Truncate afterwards.
    file_ = std::fopen(name, "r+b");
    if (!file_) file_ = std::fopen(name, "w+b");
  } else {
    file_ = std::fopen(name, "rb");
  }
  if (!file_) error_ = true;
  return file_ != nullptr;
}

void MODULEFILE::Close() {
  // fclose writes out buffered bytes and can be the first call to fail. The flag outlives Close,
  // so a writer should test it only after closing.
  if (file_ && std::fclose(file_) != 0) error_ = true;
  file_ = nullptr;
  std::free(buffer_);
  buffer_ = nullptr;
  std::free(name_);
  name_ = nullptr;
}

bool MODULEFILE::Truncate() {
  // Reopening needs the name kept by Open, so this works only before Close frees it.
  if (!name_) return false;
  if (file_) std::fclose(file_);
  file_ = std::fopen(name_, "w+b");
  position_ = 0;
  if (!file_) error_ = true;
  return file_ != nullptr;
}

void MODULEFILE::Seek(uint32_t position) {
  // position_ mirrors the place of the stream, so a seek to the current place is skipped. A failed
  // seek leaves position_ as it was.
  if (position == position_ || !file_) return;
  if (std::fseek(file_, long(position), SEEK_SET) != 0) {
    error_ = true;
    return;
  }
  position_ = position;
}

uint32_t MODULEFILE::FileSize() {
  if (!file_) return 0;
  long here = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(file_);
  // The old place must be restored, because position_ knows nothing of this detour and Seek relies
  // on it.
  std::fseek(file_, here, SEEK_SET);
  // An empty file or one above 0x7FFFFFFF bytes gives 0, and with that the range checks in
  // ReadHeader and LoadModuleBlock fail.
  return size > 0 && size <= 0x7FFFFFFFL ? uint32_t(size) : 0;
}

bool MODULEFILE::Read(void* buffer, uint32_t count) {
  if (count == 0) return !error_;
  // Once the flag is set nothing more is read and the whole buffer is zeroed, so ReadHeader can
  // fetch all its fields and test Failed once.
  size_t got = file_ && !error_ ? std::fread(buffer, 1, count, file_) : 0;
  position_ += uint32_t(got);
  if (got == count) return true;
  std::memset(static_cast<unsigned char*>(buffer) + got, 0, count - got);
  error_ = true;
  return false;
}

bool MODULEFILE::Write(const void* buffer, uint32_t count) {
  if (count == 0) return !error_;
  size_t put = file_ && !error_ ? std::fwrite(buffer, 1, count, file_) : 0;
  position_ += uint32_t(put);
  if (put == count) return true;
  error_ = true;
  return false;
}

uint8_t MODULEFILE::ReadByte() {
  uint8_t v = 0;
  Read(&v, 1);
  return v;
}

uint16_t MODULEFILE::ReadWord() {
  unsigned char b[2];
  // A failed read zeroes b, so the value does not come from uninitialized bytes.
  Read(b, 2);
  return load<uint16_t>(b);
}

uint32_t MODULEFILE::ReadLong() {
  unsigned char b[4];
  Read(b, 4);
  return load<uint32_t>(b);
}

void MODULEFILE::WriteWord(uint16_t value) {
  unsigned char b[2];
  store<uint16_t>(b, value);
  Write(b, 2);
}

void MODULEFILE::WriteLong(uint32_t value) {
  unsigned char b[4];
  store<uint32_t>(b, value);
  Write(b, 4);
}

bool MODULEFILE::WriteShortString(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  // The length is stored in one byte, so 255 characters are the most.
  if (n >= 256 || !buffer_) {
    error_ = true;
    return false;
  }
  std::memcpy(buffer_, text, n);
  scrambleBytes(buffer_, uint32_t(n));
  WriteByte(uint8_t(n));
  // This also reports a failed length byte, even for an empty text, since Write answers with the
  // flag when the count is 0.
  return Write(buffer_, uint32_t(n));
}

bool MODULEFILE::ReadShortString(char* text) {
  text[0] = '\0';
  uint8_t n = ReadByte();
  if (!buffer_ || !Read(buffer_, n)) return false;
  scrambleBytes(buffer_, n);
  char* imported = importText(buffer_, n, charset_);
  if (!imported) {
    error_ = true;
    return false;
  }
  // A character set conversion can lengthen the text, so it is cut to 255 bytes. strncpy adds no
  // zero in that case.
  std::strncpy(text, imported, 255);
  text[255] = '\0';
  std::free(imported);
  return true;
}

// ------------------------------------------------------- image operations

bool WriteImage(PROGRAMIMAGE& image, MODULEFILE& file, bool withSourceName) {
  ImageHeader& h = image.header;
  uint16_t textSize = 0, sectionBSize = 0, sourceNameSize = 0;
  // All lengths are checked before the first write, so a text above 65535 bytes fails with the
  // file and the header fields unchanged.
  if (!textLength(image.text, textSize) || !textLength(image.sectionB, sectionBSize) ||
      !textLength(withSourceName ? image.sourceName : nullptr, sourceNameSize)) {
    file.SetFailed();
    return false;
  }
  image.filePosition = file.Position();
  writeHeader(h, file);  // a placeholder until the offsets are known
  // Where the next part goes (0 when it is absent). The header is packed:
  // its fields are assigned, never referenced.
  auto offsetFor = [&](uint16_t bytes) -> uint32_t {
    return bytes ? file.Position() - image.filePosition : 0;
  };
  // These two parts are not zero-terminated texts, so their sizes come from the header as the
  // caller filled it in. A null pointer forces the size to 0.
  uint16_t procNamesSize = image.procNames ? h.procNamesSize : 0;
  uint16_t tokensSize = image.tokens ? h.tokensSize : 0;
  // Each offset must be taken before its part is written. For an image at position 0 with 10 bytes
  // of text, textOffset is 42 and the next part present starts at 52.
  h.textOffset = offsetFor(textSize);
  h.textSize = textSize;
  file.Write(image.text, textSize);
  h.procNamesOffset = offsetFor(procNamesSize);
  h.procNamesSize = procNamesSize;
  file.Write(image.procNames, procNamesSize);
  h.sectionBOffset = offsetFor(sectionBSize);
  h.sectionBSize = sectionBSize;
  writeScrambled(file, image.sectionB, sectionBSize);
  h.tokensOffset = offsetFor(tokensSize);
  h.tokensSize = tokensSize;
  writeScrambled(file, image.tokens, tokensSize);
  h.sourceNameOffset = offsetFor(sourceNameSize);
  h.sourceNameSize = sourceNameSize;
  writeScrambled(file, image.sourceName, sourceNameSize);
  h.moduleOffset = file.Position() - image.filePosition;
  // The final header has the same length as the placeholder, so rewriting it touches no part. The
  // second seek returns to the end of the parts for the module block.
  file.Seek(image.filePosition);
  writeHeader(h, file);
  file.Seek(image.filePosition + h.moduleOffset);
  return !file.Failed();
}

bool ReadHeader(PROGRAMIMAGE& image, MODULEFILE& file) {
  ImageHeader& h = image.header;
  image.filePosition = file.Position();
  uint32_t fileSize = file.FileSize();
  file.Read(h.magic, 4);
  if (file.Failed() || std::memcmp(h.magic, IMAGE_MAGIC, 4) != 0) {
    // With all sizes 0, later calls of the part loaders on this image do nothing.
    std::memset(&h, 0, sizeof h);
    file.SetFailed();
    return false;
  }
  h.version = file.ReadWord();
  h.imageAttr = file.ReadByte();
  h.procCount = file.ReadByte();
  uint32_t offsets[5];
  uint16_t sizes[5];
  for (int i = 0; i < 5; ++i) {
    offsets[i] = file.ReadLong();
    sizes[i] = file.ReadWord();
  }
  h.textOffset = offsets[0], h.textSize = sizes[0];
  h.procNamesOffset = offsets[1], h.procNamesSize = sizes[1];
  h.sectionBOffset = offsets[2], h.sectionBSize = sizes[2];
  h.tokensOffset = offsets[3], h.tokensSize = sizes[3];
  h.sourceNameOffset = offsets[4], h.sourceNameSize = sizes[4];
  h.moduleOffset = file.ReadLong();
  // Every part and the module block's header must lie inside the file.
  bool fits = !file.Failed() && h.moduleOffset >= HEADER_SIZE &&
              uint64_t(image.filePosition) + h.moduleOffset + sizeof(ModuleHeader) <= fileSize;
  for (int i = 0; i < 5 && fits; ++i) fits = partFits(image, offsets[i], sizes[i], fileSize);
  if (!fits) {
    file.SetFailed();
    return false;
  }
  // The low seven bits of imageAttr give the character set of the texts; it must be set before the
  // import below uses it.
  file.SetCharset(h.imageAttr & 0x7F);

  if (h.textSize != 0) {
    unsigned char* bytes = readPart(image, file, h.textOffset, h.textSize);
    // A repeated read replaces the earlier text, so image.text must be null or come from malloc.
    std::free(image.text);
    image.text = bytes ? importText(bytes, h.textSize, file.Charset()) : nullptr;
    std::free(bytes);
    if (!image.text) file.SetFailed();
  }
  if (!file.Failed() && h.procNamesSize != 0) {
    std::free(image.procNames);
    image.procNames = readPart(image, file, h.procNamesOffset, h.procNamesSize);
    if (!image.procNames) file.SetFailed();
  }
  if (file.Failed()) return false;

  // Older files separated the kind letters of decorated names with '_'.
  if (h.version < IMAGE_VERSION && image.procNames) {
    // The names are records of a length byte and that many characters. The search runs backwards
    // and changes only the last '_': 5, FOO_F becomes FOO#F, the next record starts at 6, and an
    // underscore earlier in a name survives.
    uint32_t at = 0;
    for (unsigned n = 0; n < h.procCount && at < h.procNamesSize; ++n) {
      uint32_t length = image.procNames[at];
      uint32_t end = at + 1 + length;
      // A record that runs past the block ends the walk, which keeps every access inside
      // procNames.
      if (end > h.procNamesSize) break;
      for (uint32_t i = end; i > at + 1; --i) {
        if (image.procNames[i - 1] == '_') {
          image.procNames[i - 1] = '#';
          break;
        }
      }
      at = end;
    }
  }
  return true;
}

void LoadSectionB(PROGRAMIMAGE& image, MODULEFILE& file) {
  if (image.header.sectionBSize == 0 || image.sectionB) return;
  uint16_t loaded = 0;
  image.sectionB = loadScrambledText(image, file, image.header.sectionBOffset,
                                     image.header.sectionBSize, loaded);
  // The field now holds the imported length, which can differ from the byte count in the file, so
  // this header no longer serves to read the part again.
  image.header.sectionBSize = loaded;
}

void LoadSourceName(PROGRAMIMAGE& image, MODULEFILE& file) {
  if (image.header.sourceNameSize == 0 || image.sourceName) return;
  uint16_t loaded = 0;
  image.sourceName = loadScrambledText(image, file, image.header.sourceNameOffset,
                                       image.header.sourceNameSize, loaded);
  image.header.sourceNameSize = loaded;
}

void LoadTokens(PROGRAMIMAGE& image, MODULEFILE& file) {
  if (image.header.tokensSize == 0 || image.tokens) return;
  file.SetCharset(image.header.imageAttr & 0x7F);
  // Tokens skip the text import, which would convert codes as characters and drop bytes equal to a
  // carriage return.
  image.tokens = readPart(image, file, image.header.tokensOffset, image.header.tokensSize);
  if (image.tokens)
    scrambleBytes(image.tokens, image.header.tokensSize);
  else
    image.header.tokensSize = 0;
}

bool LoadModuleBlock(PROGRAMIMAGE& image, MODULEFILE& file) {
  uint32_t fileSize = file.FileSize();
  uint64_t begin = uint64_t(image.filePosition) + image.header.moduleOffset;
  unsigned char head[sizeof(ModuleHeader)];
  // The cast may cut a large begin, but the 64-bit comparison below refuses such a value before
  // anything is read.
  file.Seek(uint32_t(begin));
  if (file.Failed() || begin + sizeof head > fileSize || !file.Read(head, sizeof head))
    return false;
  // The total covers the head as well as the body, so it can be neither smaller than the head nor
  // reach past the end of the file.
  uint16_t total = load<uint16_t>(head + 6);
  if (load<uint16_t>(head) != BLOCK_MAGIC || total < sizeof head || begin + total > fileSize) {
    file.SetFailed();
    return false;
  }
  unsigned char* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return false;
  std::memcpy(block, head, sizeof head);
  MODULEVIEW* view = nullptr;
  if (file.Read(block + sizeof head, total - uint32_t(sizeof head)))
    view = new (std::nothrow) MODULEVIEW(block, total);
  if (!view) {
    // The block is freed here only while no view exists; from then on this function deletes just
    // the view.
    std::free(block);
    file.SetFailed();
    return false;
  }
  if (!view->checkStructure()) {
    delete view;
    file.SetFailed();
    return false;
  }
  // The old module goes only after the new one has passed its checks, so a failed load leaves
  // image.module as it was.
  delete image.module;
  image.module = view;
  return true;
}

// ------------------------------------------------------------ whole files

int16_t SaveModuleFile(PROGRAMIMAGE& image, const char* path) {
  // Checked before the file is opened, since Truncate would already have emptied an existing file.
  if (!image.module || !image.module->isValid()) return ERR_BAD_MODULE;
  MODULEFILE file;
  if (!file.Open(path, true) || !file.Truncate()) return ERR_FILE_NOT_FOUND;
  if (WriteImage(image, file, true)) file.Write(image.module->block(), image.module->totalSize());
  file.Close();
  return file.Failed() ? int16_t(ERR_IO_ERROR) : int16_t(0);
}

PROGRAMIMAGE* LoadModuleFile(const char* path, int16_t& error) {
  error = 0;
  MODULEFILE file;
  if (!file.Open(path, false)) {
    error = ERR_FILE_NOT_FOUND;
    return nullptr;
  }
  // Zeroed memory matters: the loaders take a non-null pointer as already loaded, and ReadHeader
  // frees the old ones.
  auto* image = static_cast<PROGRAMIMAGE*>(std::calloc(1, sizeof(PROGRAMIMAGE)));
  if (!image) {
    error = ERR_OUT_OF_MEMORY;
    return nullptr;
  }
  bool ok = ReadHeader(*image, file);
  // ReadHeader accepts any version, so the limits are tested here: too old has its own error,
  // while too new ends as ERR_BAD_MODULE.
  if (ok && image->header.version < OLDEST_VERSION) {
    error = ERR_FILE_TOO_OLD;
  } else if (ok && image->header.version > IMAGE_VERSION) {
    ok = false;
  } else if (ok) {
    // The part loaders return nothing, but a failed read sets the stream's flag, and
    // LoadModuleBlock then returns false.
    LoadTokens(*image, file);
    LoadSourceName(*image, file);
    LoadSectionB(*image, file);
    ok = LoadModuleBlock(*image, file);
  }
  if (!ok && error == 0) error = ERR_BAD_MODULE;
  if (error != 0) {
    destroyProgramImage(image);
    return nullptr;
  }
  return image;
}

}  // namespace mirel
