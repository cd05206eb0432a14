// MODULEVIEW: read access to a module block (header, code, constant pool,
// descriptor records, names) and the lookups built on its records. Every
// accessor stays inside the bytes the view was given, even when the block is
// damaged: sections are clipped, malformed records end an iteration, and
// checkStructure() tells whether the whole block can be trusted.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/datatype.h"
#include "common/image.h"
#include "common/memory_access.h"
#include "common/record_layout.h"
#include "platform/heap_memory.h"

namespace mirel {

constexpr int ANY_OWNER = -1;
constexpr uint16_t MODULE_NAME_ID = 0xFFFF;

// Fields of a record returned by the view. Reads past the record's own
// length give 0, so a short record cannot make a reader leave it.
inline int16_t recordSerial(const unsigned char* r) { return load<int16_t>(r + REC_SERIAL); }
inline int16_t recordOwner(const unsigned char* r) { return load<int16_t>(r + REC_OWNER); }
inline uint8_t recordLength(const unsigned char* r) { return r[REC_LENGTH]; }
inline uint8_t recordKind(const unsigned char* r) { return r[REC_KIND]; }
inline uint16_t recordWord(const unsigned char* r, int offset) {
  return offset + 2 <= r[REC_LENGTH] ? load<uint16_t>(r + offset) : 0;
}
inline uint8_t recordByte(const unsigned char* r, int offset) {
  return offset + 1 <= r[REC_LENGTH] ? r[offset] : 0;
}

struct CleanupListDeleter {
  void operator()(CleanupEntry* list) const { std::free(list); }
};
// A cleanup list ended by a CLEAN_END entry, allocated with malloc.
using CleanupList = std::unique_ptr<CleanupEntry[], CleanupListDeleter>;

// True when the entries agree in offset and kind up to the end of the
// shorter list. A null list counts as empty.
inline bool sameCleanupLists(const CleanupEntry* a, const CleanupEntry* b) {
  if (!a || !b) return true;
  for (; a->kind != CLEAN_END && b->kind != CLEAN_END; ++a, ++b)
    if (a->offset != b->offset || a->kind != b->kind) return false;
  return true;
}

// ASCII case-insensitive equality of two names.
inline bool sameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

class MODULEVIEW : public corekit::HeapObject {
 public:
  // A view of `bytes` bytes at block; with `owned` the view frees the block
  // (allocated with corekit::heapAlloc) when it is destroyed.
  MODULEVIEW(unsigned char* block, uint32_t bytes, bool owned = true)
      : block_(block), bytes_(block ? bytes : 0), owned_(owned) {}
  ~MODULEVIEW() {
    if (owned_) corekit::heapFree(block_);
  }
  MODULEVIEW(const MODULEVIEW&) = delete;
  MODULEVIEW& operator=(const MODULEVIEW&) = delete;

  // The header is there and begins with the block magic.
  bool isValid() const { return bytes_ >= sizeof(ModuleHeader) && word(0) == BLOCK_MAGIC; }

  unsigned char* block() const { return block_; }
  uint32_t blockBytes() const { return bytes_; }

  uint16_t flags() const { return word(2); }
  uint16_t version() const { return word(4); }
  uint16_t totalSize() const { return word(6); }
  uint16_t dataSize() const { return word(8); }
  uint16_t stackSize() const { return word(10); }
  uint16_t codeOffset() const { return word(16); }
  uint16_t constOffset() const { return word(18); }
  uint16_t descOffset() const { return word(20); }
  uint16_t namesOffset() const { return word(22); }
  void setFlags(uint16_t bits) {
    if (isValid()) store<uint16_t>(block_ + 2, uint16_t(flags() | bits));
  }

  // The four sections, clipped to the block; an empty section gives null.
  const unsigned char* code() const { return section(codeOffset(), constOffset()); }
  uint16_t codeSize() const { return sectionSize(codeOffset(), constOffset()); }
  const unsigned char* constants() const { return section(constOffset(), descOffset()); }
  uint16_t constantsSize() const { return sectionSize(constOffset(), descOffset()); }
  const unsigned char* records() const { return section(descOffset(), namesOffset()); }
  uint16_t recordsSize() const { return sectionSize(descOffset(), namesOffset()); }
  const unsigned char* names() const { return section(namesOffset(), limit()); }
  uint16_t namesSize() const { return sectionSize(namesOffset(), limit()); }

  // True when the whole block is sound: header, section order, the string
  // constant chain, every record up to the end record, and the names section.
  bool checkStructure() const;

  // Iteration over the descriptor records: records whose owner equals
  // `owner` (ANY_OWNER: any) and whose kind is `kind` or `kind2` (REC_ANY:
  // any). Returns null after the end record or at a malformed record.
  const unsigned char* firstRecord(int kind, int kind2 = REC_END, int owner = ANY_OWNER) {
    kindFilter_ = int16_t(kind);
    secondKind_ = int16_t(kind2);
    ownerFilter_ = int16_t(owner);
    current_ = scan(0, kind, kind2, owner);
    return current_;
  }
  const unsigned char* nextRecord() {
    if (current_) current_ = scan(after(current_), kindFilter_, secondKind_, ownerFilter_);
    return current_;
  }

  // The same matching without state: the first matching record after
  // `previous` (a record of this view; null: from the first record).
  const unsigned char* findRecord(int kind, int kind2 = REC_END, int owner = ANY_OWNER,
                                  const unsigned char* previous = nullptr) const {
    return scan(previous ? after(previous) : 0, kind, kind2, owner);
  }

  // Lookups. They keep their own position, so they do not disturb a running
  // firstRecord/nextRecord iteration.
  const unsigned char* codeRecord() const { return find(REC_CODE, REC_END, ANY_OWNER); }
  // 'd' for mode 0, the 'z' record of zone `mode` for 1..20.
  const unsigned char* dataRecord(int mode) const {
    if (mode == AM_DATA_MODE) return find(REC_DATA, REC_END, ANY_OWNER);
    if (mode < 1 || mode > ZONE_COUNT - 1) return nullptr;
    return findField8(REC_ZONE, ANY_OWNER, uint16_t(mode));
  }
  // The cleanup list of a data area: empty when it has none, null only when
  // memory ran out.
  CleanupList cleanupList(int mode) const;
  const unsigned char* procedureAt(uint16_t codeAddress) const {
    const unsigned char* r = findField8(REC_PROCEDURE, ANY_OWNER, codeAddress);
    return r ? r : findField8(REC_LOCAL_PROCEDURE, ANY_OWNER, codeAddress);
  }
  const unsigned char* externalAt(uint16_t linkIndex) const {
    return findField8(REC_EXTERNAL, ANY_OWNER, linkIndex);
  }
  const unsigned char* moduleRecord() const { return find(REC_MODULE, REC_END, ANY_OWNER); }
  const unsigned char* classRecord(int16_t serial) const {
    for (const unsigned char* r = find(REC_CLASS, REC_END, ANY_OWNER); r;
         r = scan(after(r), REC_CLASS, REC_END, ANY_OWNER))
      if (recordSerial(r) == serial) return r;
    return nullptr;
  }
  // The record of `owner` (and kind `kind` or `kind2`) whose field 8 equals
  // value, else the one with the largest field 8 below it. With the CODE@
  // serial as owner and the kinds 'P', 'L' this is the procedure that holds a
  // code address. Null when every field 8 is above value.
  const unsigned char* recordAtOrBelow(int owner, uint16_t value, int kind = REC_ANY,
                                       int kind2 = REC_END) const;

  // The module's (source) name: the first entry of the names section.
  const char* moduleName() const;
  // The name stored for a serial, or null.
  const char* nameOf(int16_t serial) const;

 private:
  static constexpr int AM_DATA_MODE = 0;
  static constexpr uint32_t NONE = 0xFFFFFFFFu;

  uint16_t word(uint32_t at) const { return at + 2 <= bytes_ ? load<uint16_t>(block_ + at) : 0; }
  uint32_t limit() const { return totalSize() < bytes_ ? totalSize() : bytes_; }
  uint32_t clip(uint32_t offset) const { return offset < limit() ? offset : limit(); }
  const unsigned char* section(uint32_t begin, uint32_t end) const {
    return sectionSize(begin, end) ? block_ + begin : nullptr;
  }
  uint16_t sectionSize(uint32_t begin, uint32_t end) const {
    if (!isValid()) return 0;
    begin = clip(begin);
    end = clip(end);
    return end > begin ? uint16_t(end - begin) : 0;
  }

  // Bytes of the record at `at` within the record section, 0 when it is
  // malformed or does not fit.
  uint32_t recordExtent(uint32_t at) const {
    uint32_t size = recordsSize();
    if (at + REC_HEAD_LENGTH > size) return 0;
    const unsigned char* r = records() + at;
    uint32_t extent = r[REC_LENGTH];
    if (extent < REC_HEAD_LENGTH) return 0;
    if (r[REC_KIND] == REC_CLEANUP) {
      if (extent < REC_FIELD6 + 2u) return 0;  // the count must fit
      extent += uint32_t(REC_CLEANUP_ENTRY_BYTES) * load<uint16_t>(r + REC_FIELD6);
    }
    return at + extent <= size ? extent : 0;
  }
  uint32_t after(const unsigned char* r) const {
    uint32_t at = uint32_t(r - records());
    uint32_t extent = recordExtent(at);
    return extent ? at + extent : NONE;
  }
  const unsigned char* scan(uint32_t at, int kind, int kind2, int owner) const {
    while (at != NONE && at + REC_HEAD_LENGTH <= recordsSize()) {
      const unsigned char* r = records() + at;
      if (r[REC_KIND] == REC_END) return nullptr;
      uint32_t extent = recordExtent(at);
      if (!extent) return nullptr;
      if ((owner == ANY_OWNER || recordOwner(r) == owner) &&
          (kind == REC_ANY || r[REC_KIND] == kind || (kind2 != REC_END && r[REC_KIND] == kind2)))
        return r;
      at += extent;
    }
    return nullptr;
  }
  const unsigned char* find(int kind, int kind2, int owner) const {
    return scan(0, kind, kind2, owner);
  }
  const unsigned char* findField8(int kind, int owner, uint16_t value) const {
    for (const unsigned char* r = find(kind, REC_END, owner); r;
         r = scan(after(r), kind, REC_END, owner))
      if (recordWord(r, REC_FIELD8) == value) return r;
    return nullptr;
  }
  // Walks the names section entry by entry; stops at the terminator or at
  // an entry that does not fit. Calls visit(id, name) until it returns true.
  template <typename Visit>
  const char* walkNames(bool includeModule, Visit visit) const;

  const unsigned char* current_ = nullptr;
  int16_t kindFilter_ = REC_ANY;
  int16_t secondKind_ = REC_END;
  int16_t ownerFilter_ = ANY_OWNER;
  unsigned char* block_;
  uint32_t bytes_;
  bool owned_;
};

template <typename Visit>
inline const char* MODULEVIEW::walkNames(bool includeModule, Visit visit) const {
  const unsigned char* p = names();
  uint32_t size = namesSize();
  uint32_t at = 0;
  bool first = true;
  while (at + 2 <= size) {
    uint16_t id = load<uint16_t>(p + at);
    if (id == 0 && !first) return nullptr;
    if (first && id != MODULE_NAME_ID) return nullptr;
    if (at + 3 > size) return nullptr;
    uint32_t length = p[at + 2];  // name length + 1
    if (length == 0 || at + 3 + length > size || p[at + 3 + length - 1] != 0) return nullptr;
    const char* name = reinterpret_cast<const char*>(p + at + 3);
    if ((includeModule || !first) && visit(id, name)) return name;
    first = false;
    at += 3 + length;
  }
  return nullptr;
}

inline const char* MODULEVIEW::moduleName() const {
  return walkNames(true, [](uint16_t id, const char*) { return id == MODULE_NAME_ID; });
}

inline const char* MODULEVIEW::nameOf(int16_t serial) const {
  return walkNames(false, [serial](uint16_t id, const char*) { return id == uint16_t(serial); });
}

inline CleanupList MODULEVIEW::cleanupList(int mode) const {
  const unsigned char* area = dataRecord(mode);
  const unsigned char* list = area ? find(REC_CLEANUP, REC_END, recordSerial(area)) : nullptr;
  uint16_t count = list ? recordWord(list, REC_FIELD6) : 0;
  CleanupList result(static_cast<CleanupEntry*>(std::malloc((count + 1u) * sizeof(CleanupEntry))));
  if (!result) return result;
  // The extent check of the iteration guarantees the entries lie in the block.
  const unsigned char* entries = list ? list + recordLength(list) : nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    result[i].offset = load<uint16_t>(entries + REC_CLEANUP_ENTRY_BYTES * i);
    result[i].kind = load<uint16_t>(entries + REC_CLEANUP_ENTRY_BYTES * i + 2);
    if (result[i].kind == CLEAN_END) {  // an early end entry ends the list there
      count = i;
      break;
    }
  }
  result[count] = {0, CLEAN_END};
  return result;
}

inline const unsigned char* MODULEVIEW::recordAtOrBelow(int owner, uint16_t value, int kind,
                                                        int kind2) const {
  const unsigned char* best = nullptr;
  for (const unsigned char* r = find(kind, kind2, owner); r;
       r = scan(after(r), kind, kind2, owner)) {
    uint16_t v = recordWord(r, REC_FIELD8);
    if (v == value) return r;
    if (v < value && (!best || v > recordWord(best, REC_FIELD8))) best = r;
  }
  return best;
}

inline bool MODULEVIEW::checkStructure() const {
  if (!isValid()) return false;
  uint32_t total = totalSize();
  if (total > bytes_ || total > MAX_MODULE_SIZE) return false;
  if (!(sizeof(ModuleHeader) <= codeOffset() && codeOffset() <= constOffset() &&
        constOffset() <= descOffset() && descOffset() <= namesOffset() && namesOffset() <= total))
    return false;

  // String constant chain: each entry lies below the one that names it, has
  // its chain word and MRSTRING place, and a NUL before the next entry.
  const unsigned char* pool = constants();
  uint32_t poolSize = constantsSize();
  if (poolSize < 2) return false;
  uint32_t end = poolSize;
  for (uint32_t at = load<uint16_t>(pool); at != 0; at = load<uint16_t>(pool + at)) {
    if (at < 2 || at + 8 >= end) return false;  // chain word, MRSTRING place, text
    const void* nul = std::memchr(pool + at + 8, 0, end - (at + 8));
    if (!nul) return false;
    if (uint32_t(static_cast<const unsigned char*>(nul) - (pool + at + 8)) > MAX_STRING_LENGTH)
      return false;
    if (load<uint16_t>(pool + at) >= at) return false;  // the chain must run backward
    end = at;
  }

  // Records up to and including the end record; the kinds that carry fields
  // must be long enough for them.
  uint32_t size = recordsSize();
  uint32_t at = 0;
  for (;;) {
    if (at + REC_HEAD_LENGTH > size) return false;
    const unsigned char* r = records() + at;
    if (r[REC_KIND] == REC_END) break;
    uint32_t extent = recordExtent(at);
    if (!extent || r[REC_LENGTH] < minimumRecordLength(r[REC_KIND])) return false;
    at += extent;
  }

  // Names: the module entry, then entries up to the 0 terminator.
  const unsigned char* p = names();
  size = namesSize();
  if (size < 2 || load<uint16_t>(p) != MODULE_NAME_ID) return false;
  for (at = 0;;) {
    if (at + 3 > size) return false;
    uint32_t length = p[at + 2];
    if (length == 0 || at + 3 + length > size || p[at + 3 + length - 1] != 0) return false;
    at += 3 + length;
    if (at + 2 > size) return false;
    if (load<uint16_t>(p + at) == 0) return true;
  }
}

inline void destroyProgramImage(PROGRAMIMAGE* image) {
  if (!image) return;
  corekit::heapFree(image->text);
  corekit::heapFree(image->procNames);
  corekit::heapFree(image->sectionB);
  corekit::heapFree(image->sourceName);
  corekit::heapFree(image->tokens);
  delete image->module;
  corekit::heapFree(image);
}

}  // namespace mirel
