// A hashed index over a fixed table of records whose first member is an
// upper-case `name` (the empty name ends the table), built once: the first
// record of each name, found without comparing against every other one.
// It lives in its own fixed room; a table too large for it is searched
// record by record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirel {

template <typename Record>
class NameIndex {
 public:
  static constexpr size_t SLOTS = 1024;

  explicit NameIndex(const Record* table = nullptr) { build(table); }

  void build(const Record* table) {
    table_ = table;
    for (int16_t& slot : slots_) slot = FREE;
    size_t count = 0;
    while (table != nullptr && table[count].name[0] != '\0') ++count;
    hashed_ = count <= SLOTS / 2;
    if (!hashed_) return;
    for (size_t i = 0; i < count; ++i) {
      const char* name = table[i].name;
      size_t slot = hash(name, std::strlen(name));
      bool seen = false;
      for (; slots_[slot] != FREE; slot = (slot + 1) % SLOTS)
        if (std::strcmp(table[slots_[slot]].name, name) == 0) seen = true;
      if (!seen) slots_[slot] = int16_t(i);  // an earlier record of the name wins
    }
  }

  const Record* table() const { return table_; }

  // The record named name[0 .. length) exactly, or null.
  const Record* find(const char* name, size_t length) const {
    if (name == nullptr || table_ == nullptr) return nullptr;
    if (!hashed_) {
      for (const Record* r = table_; r->name[0] != '\0'; ++r)
        if (named(r->name, name, length)) return r;
      return nullptr;
    }
    for (size_t slot = hash(name, length); slots_[slot] != FREE; slot = (slot + 1) % SLOTS)
      if (named(table_[slots_[slot]].name, name, length)) return &table_[slots_[slot]];
    return nullptr;
  }

 private:
  static constexpr int16_t FREE = -1;

  static bool named(const char* candidate, const char* name, size_t length) {
    return std::strncmp(candidate, name, length) == 0 && candidate[length] == '\0';
  }
  // FNV-1a over the name's bytes, folded to a slot.
  static size_t hash(const char* name, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ uint8_t(name[i])) * 16777619u;
    return h % SLOTS;
  }

  const Record* table_ = nullptr;
  bool hashed_ = false;
  int16_t slots_[SLOTS];
};

}  // namespace mirel
