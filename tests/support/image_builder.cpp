/*
 * Assembles a module block in memory from parts gathered one call at a time, and can wrap the
 * result in a PROGRAMIMAGE. Instructions go to code_, constants to pool_, records to records_ and
 * symbol names to names_; the layout is settled when block() joins these buffers behind a header
 * and works out the section offsets. Calls can therefore come in nearly any order, as long as a
 * serial or address is obtained before it is passed on as an owner, library or operand. imageOf()
 * accepts finished bytes, so a damaged block is wrapped in the same way as a good one.
 */
#include "tests/support/image_builder.h"

#include <cstdlib>
#include <cstring>

#include "common/memory_access.h"

namespace mirel::test {

namespace {

// Appends w low byte first, so 0x1234 is stored as 34 12 whatever the host's byte order.
void put16(std::vector<unsigned char>& v, uint16_t w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(w >> 8));
}

// Serial, owner, length and kind take bytes 0 to 5 and the rest up to length is zero, so callers
// set just the fields they need. length must be at least 6, or the resize would cut into these
// fields.
std::vector<unsigned char> head(int16_t serial, int16_t owner, uint8_t length, char kind) {
  std::vector<unsigned char> r;
  put16(r, uint16_t(serial));
  put16(r, uint16_t(owner));
  r.push_back(length);
  r.push_back(uint8_t(kind));
  r.resize(length, 0);
  return r;
}

// Overwrites two bytes in place. Both must already lie inside r, because nothing here grows or
// checks it.
void set16(std::vector<unsigned char>& r, size_t at, uint16_t w) {
  r[at] = uint8_t(w);
  r[at + 1] = uint8_t(w >> 8);
}

// The result is the position in CALLKIND_LETTERS of the letter after the first '#'. A name without
// '#', or with nothing after it, counts as having the letter 'B'; a letter missing from the list
// gives CK_BASIC.
uint8_t callConvOf(const std::string& decorated) {
  size_t hash = decorated.find('#');
  char letter =
      hash != std::string::npos && hash + 1 < decorated.size() ? decorated[hash + 1] : 'B';
  const char* at = std::strchr(CALLKIND_LETTERS, letter);
  return at ? uint8_t(at - CALLKIND_LETTERS) : uint8_t(CK_BASIC);
}

// The 20-byte record shared by procedure() and external(). field8 is a code address for the former
// and a link index for the latter.
std::vector<unsigned char> procedureRecord(char kind, int16_t serial, int16_t owner,
                                           const std::string& decorated, uint16_t argBytes,
                                           uint16_t field8, uint8_t resultType) {
  std::vector<unsigned char> r = head(serial, owner, 20, kind);
  set16(r, REC_FIELD6, argBytes);
  set16(r, REC_FIELD8, field8);
  r[REC_PROC_RESULT] = resultType;
  r[13] = 'U';
  r[18] = 0xFF;
  r[REC_PROC_CALLCONV] = callConvOf(decorated);
  return r;
}

}  // namespace

ImageBuilder::ImageBuilder(std::string sourceName) : sourceName_(std::move(sourceName)) {}

// The address is the code size before the instruction is appended, so it can be used as a jump
// target. Being 16 bits wide, it limits the section to 64 KB.
uint16_t ImageBuilder::emit(uint8_t opcode, uint8_t mode, uint16_t a, uint16_t b) {
  uint16_t at = uint16_t(code_.size());
  code_.resize(at + INSTRUCTION_SIZE);
  encodeInstruction(code_.data() + at, {a, b, opcode, mode});
  return at;
}

// Returns an offset within the pool, not within the block. The pool starts with a two-byte chain
// word, so the first double of a fresh builder gets 2 and the next one 10.
uint16_t ImageBuilder::addDouble(double value) {
  uint16_t at = uint16_t(pool_.size());
  pool_.resize(at + 8);
  store<double>(pool_.data() + at, value);
  return at;
}

// An entry is a chain word, six zero bytes, the text and a zero byte. In a fresh pool "AB" starts
// at 2, has its text at 10 and its zero at 12, is padded to size 14, and the result is 4, just
// past the chain word. The next string starts at 14 and links back to 2.
uint16_t ImageBuilder::addString(const std::string& text) {
  uint16_t at = uint16_t(pool_.size());
  put16(pool_, load<uint16_t>(pool_.data()));  // chain word: the previous newest
  // The first word of the pool is the head of the chain. It changes after the old head was copied;
  // the other way round the entry would link to itself.
  set16(pool_, 0, at);
  pool_.resize(pool_.size() + 6, 0);
  pool_.insert(pool_.end(), text.begin(), text.end());
  pool_.push_back(0);
  if (pool_.size() % 2) pool_.push_back(0);
  return uint16_t(at + 2);
}

// The size goes into both the record and the module header. A later setDataSize() changes the
// header alone.
int16_t ImageBuilder::dataArea(uint16_t size) {
  int16_t serial = newSerial();
  std::vector<unsigned char> r = head(serial, 0, 10, REC_DATA);
  set16(r, REC_FIELD6, size);
  records_.push_back(r);
  name(serial, "DATA@");
  dataSize_ = size;
  return serial;
}

int16_t ImageBuilder::codeArea() {
  int16_t serial = newSerial();
  records_.push_back(head(serial, 0, 10, REC_CODE));  // its size is filled in by block()
  name(serial, "CODE@");
  return serial;
}

int16_t ImageBuilder::variable(int16_t owner, const std::string& text, uint8_t type, uint16_t size,
                               uint16_t offset, int16_t typeSerial) {
  int16_t serial = newSerial();
  std::vector<unsigned char> r = head(serial, owner, 14, REC_VARIABLE);
  set16(r, REC_FIELD6, size);
  set16(r, REC_FIELD8, offset);
  set16(r, REC_VAR_TYPEDEF, uint16_t(typeSerial));
  r[REC_VAR_TYPE] = type;
  r[13] = 'U';
  records_.push_back(r);
  name(serial, text);
  return serial;
}

// Takes no size, unlike variable(): the size field is 4 whatever the element type and dimensions.
int16_t ImageBuilder::array(int16_t owner, const std::string& text, uint8_t type, uint16_t offset,
                            uint16_t dimensions) {
  int16_t serial = newSerial();
  std::vector<unsigned char> r = head(serial, owner, 16, REC_ARRAY);
  set16(r, REC_FIELD6, 4);
  set16(r, REC_FIELD8, offset);
  r[REC_VAR_TYPE] = type;
  r[13] = 'U';
  set16(r, REC_ARRAY_DIMS, dimensions);
  records_.push_back(r);
  name(serial, text);
  return serial;
}

int16_t ImageBuilder::zone(const std::string& text, uint16_t size, uint16_t number) {
  int16_t serial = newSerial();
  std::vector<unsigned char> r = head(serial, 0, 10, REC_ZONE);
  set16(r, REC_FIELD6, size);
  set16(r, REC_FIELD8, number);
  records_.push_back(r);
  name(serial, text);
  return serial;
}

// Reuses the area's serial as both serial and owner, so it uses up no new serial and adds no name.
// The length byte stays 10 however many entries follow; a reader has to take their number from
// REC_FIELD6.
void ImageBuilder::cleanup(int16_t areaSerial, uint16_t mode,
                           const std::vector<CleanupEntry>& entries) {
  std::vector<unsigned char> r = head(areaSerial, areaSerial, 10, REC_CLEANUP);
  set16(r, REC_FIELD6, uint16_t(entries.size()));
  set16(r, REC_FIELD8, mode);
  for (const CleanupEntry& e : entries) {
    put16(r, e.offset);
    put16(r, e.kind);
  }
  records_.push_back(r);
}

int16_t ImageBuilder::procedure(int16_t owner, const std::string& decoratedName, uint16_t address,
                                uint16_t argBytes, uint8_t resultType) {
  int16_t serial = newSerial();
  records_.push_back(
      procedureRecord(REC_PROCEDURE, serial, owner, decoratedName, argBytes, address, resultType));
  name(serial, decoratedName);
  return serial;
}

// library is a serial returned by library(), which therefore has to be called first, or the
// default 0.
int16_t ImageBuilder::external(int16_t owner, const std::string& decoratedName, uint16_t linkIndex,
                               uint16_t argBytes, uint8_t resultType, int16_t library,
                               uint16_t declNumber) {
  int16_t serial = newSerial();
  std::vector<unsigned char> r =
      procedureRecord(REC_EXTERNAL, serial, owner, decoratedName, argBytes, linkIndex, resultType);
  set16(r, REC_PROC_LIBRARY, uint16_t(library));
  set16(r, REC_PROC_DECL, declNumber);
  records_.push_back(r);
  name(serial, decoratedName);
  return serial;
}

int16_t ImageBuilder::library(const std::string& text) {
  int16_t serial = newSerial();
  records_.push_back(head(serial, 0, 6, REC_LIBRARY));
  name(serial, text);
  return serial;
}

// Names are written in call order. Their length byte counts the closing zero, so a text can have
// at most 254 characters.
void ImageBuilder::name(int16_t serial, const std::string& text) {
  names_.emplace_back(serial, text);
}

std::vector<unsigned char> ImageBuilder::block() const {
  std::vector<unsigned char> desc = head(-1, 0, 6, REC_MODULE);
  // Iterates over copies, so the stored records stay unchanged and a block() call after more
  // emit() calls gets the new code size.
  for (std::vector<unsigned char> r : records_) {
    // The size test comes first because rawRecord() may have stored fewer bytes than the fields
    // read and written here.
    if (r.size() >= 8 && r[5] == REC_CODE && r[4] == 10)
      set16(r, REC_FIELD6, uint16_t(code_.size()));
    desc.insert(desc.end(), r.begin(), r.end());
  }
  std::vector<unsigned char> end = head(0, 0, 6, REC_END);
  desc.insert(desc.end(), end.begin(), end.end());

  std::vector<unsigned char> names;
  put16(names, MODULE_NAME_ID);
  names.push_back(uint8_t(sourceName_.size() + 1));
  names.insert(names.end(), sourceName_.begin(), sourceName_.end());
  names.push_back(0);
  for (const auto& [serial, text] : names_) {
    put16(names, uint16_t(serial));
    names.push_back(uint8_t(text.size() + 1));
    names.insert(names.end(), text.begin(), text.end());
    names.push_back(0);
  }
  // A zero id ends the list, so no named symbol may use serial 0; newSerial() starts at 1.
  put16(names, 0);

  std::vector<unsigned char> b(sizeof(ModuleHeader));
  // Offsets count from the start of the block, and b holds just the header at this point. They
  // have 16 bits, so a usable block must stay below 64 KB.
  uint16_t constOffset = uint16_t(b.size() + code_.size());
  uint16_t descOffset = uint16_t(constOffset + pool_.size());
  uint16_t namesOffset = uint16_t(descOffset + desc.size());
  uint32_t total = namesOffset + uint32_t(names.size());
  ModuleHeader h{BLOCK_MAGIC,
                 flags_,
                 version_,
                 uint16_t(total),
                 dataSize_,
                 stackSize_,
                 0,
                 0,
                 uint16_t(sizeof(ModuleHeader)),
                 constOffset,
                 descOffset,
                 namesOffset};
  std::memcpy(b.data(), &h, sizeof h);
  // The sections must follow in the order used for the offsets above: code, pool, records, names.
  b.insert(b.end(), code_.begin(), code_.end());
  b.insert(b.end(), pool_.begin(), pool_.end());
  b.insert(b.end(), desc.begin(), desc.end());
  b.insert(b.end(), names.begin(), names.end());
  return b;
}

PROGRAMIMAGE* ImageBuilder::image() const { return imageOf(block(), sourceName_); }

// The struct is zeroed by calloc, so fields not set here read as 0 or null. The caller owns the
// result and releases it with destroyProgramImage, for instance through ImagePtr.
PROGRAMIMAGE* ImageBuilder::imageOf(const std::vector<unsigned char>& block,
                                    const std::string& sourceName) {
  auto* image = static_cast<PROGRAMIMAGE*>(std::calloc(1, sizeof(PROGRAMIMAGE)));
  std::memcpy(image->header.magic, IMAGE_MAGIC, 4);
  image->header.version = IMAGE_VERSION;
  image->sourceName = static_cast<char*>(std::malloc(sourceName.size() + 1));
  std::memcpy(image->sourceName, sourceName.c_str(), sourceName.size() + 1);
  image->header.sourceNameSize = uint16_t(sourceName.size());
  // An empty block still gets one byte, since malloc(0) may return null; the view is nevertheless
  // told the size is 0.
  auto* bytes = static_cast<unsigned char*>(std::malloc(block.empty() ? 1 : block.size()));
  if (!block.empty()) std::memcpy(bytes, block.data(), block.size());
  image->module = new MODULEVIEW(bytes, uint32_t(block.size()));
  // Passing the last hit back in continues the search behind it. External procedures have another
  // kind and are not counted.
  for (const unsigned char* r = image->module->findRecord(REC_PROCEDURE); r;
       r = image->module->findRecord(REC_PROCEDURE, REC_END, ANY_OWNER, r))
    ++image->header.procCount;
  return image;
}

}  // namespace mirel::test
