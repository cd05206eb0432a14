// String resources: a library registers its table of {id, text} once, and
// loadString finds a text by its id in every registered table. Texts are
// Windows-1252 bytes, like every engine string.
#pragma once
#include <cstddef>
#include <cstdint>

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

struct ResourceString {
  uint16_t id;
  const char* text;
};

// One registered table. The registry links the tables through `next`, so
// registering needs no memory; the table and its texts must stay alive
// until it is unregistered.
struct StringTable {
  const ResourceString* entries;
  size_t count;
  StringTable* next = nullptr;
};

// The newest table is searched first, so a later registration can override
// a text. Registering a table twice has no effect.
void registerStringTable(StringTable& table);
// Before the table's library is unloaded; unknown tables are ignored.
void unregisterStringTable(StringTable& table);

// The text of `id`, or null when no registered table has it.
const char* findString(uint16_t id);
// The text of `id`, or the empty text when no table has it. Never null.
const char* loadString(uint16_t id);

}  // namespace corekit
#pragma GCC visibility pop
