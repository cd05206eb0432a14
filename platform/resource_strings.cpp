/*
 * Links the registered tables into a list through their own next fields, newest at the head, and
 * searches it linearly.
 */
#include "platform/resource_strings.h"

namespace corekit {

namespace {
// Constant-initialised, so libraries may register from their static
// constructors in any order.
StringTable* g_tables = nullptr;
}  // namespace

void registerStringTable(StringTable& table) {
  // Linking a listed table again would overwrite its next pointer and could close the list into a
  // loop.
  for (StringTable* t = g_tables; t; t = t->next)
    if (t == &table) return;
  table.next = g_tables;
  g_tables = &table;
}

void unregisterStringTable(StringTable& table) {
  for (StringTable** link = &g_tables; *link; link = &(*link)->next) {
    if (*link == &table) {
      *link = table.next;
      table.next = nullptr;
      return;
    }
  }
}

const char* findString(uint16_t id) {
  // An entry with a null text counts as found: it gives the empty text and hides older tables'
  // entries.
  for (const StringTable* t = g_tables; t; t = t->next)
    for (size_t i = 0; i < t->count; ++i)
      if (t->entries[i].id == id) return t->entries[i].text ? t->entries[i].text : "";
  return nullptr;
}

const char* loadString(uint16_t id) {
  const char* text = findString(id);
  return text ? text : "";
}

}  // namespace corekit
