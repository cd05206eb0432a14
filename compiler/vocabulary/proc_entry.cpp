/*
 * Searches procedure tables record by record and reads their signature strings.
 */
#include "compiler/vocabulary/proc_entry.h"

#include <cstring>

namespace mirel {

const ProcEntry* FindProcEntry(const ProcEntry* table, const char* name, uint16_t length) {
  if (table == nullptr || name == nullptr) return nullptr;
  for (const ProcEntry* entry = table; entry->name[0] != '\0'; ++entry) {
    // Comparing length characters alone would let LEFT match a record LEFTX; the end test rules
    // that out, and runs only once those characters agree.
    if (std::strncmp(entry->name, name, length) == 0 && entry->name[length] == '\0') return entry;
  }
  return nullptr;
}

const ProcEntry* FindProcEntry(const ProcEntry* table, const char* name) {
  if (name == nullptr) return nullptr;
  size_t length = std::strlen(name);
  // A longer name is refused, not cut to 16 bits.
  if (length == 0 || length > 0xFFFF) return nullptr;
  return FindProcEntry(table, name, uint16_t(length));
}

// Optional parameters count too: "IL.D" gives 3, a null signature 0.
int SignatureParamCount(const char* signature) {
  int count = 0;
  for (const char* letter = signature; letter != nullptr && *letter != '\0'; ++letter)
    if (*letter != '.') ++count;
  return count;
}

const char* SignatureLetterType(char letter) {
  switch (letter) {
    case 'I':
      return "INTEGER";
    case 'L':
      return "LONG";
    case 'D':
      return "DOUBLE";
    case 'C':
    case 'F':
      return "STRING";
    case 'A':
      return "array";
    default:
      return nullptr;
  }
}

}  // namespace mirel
