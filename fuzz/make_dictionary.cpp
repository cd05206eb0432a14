// Writes the libFuzzer dictionary of the language to standard output: every
// keyword and operator spelling, every built-in function and helper, every
// host command and host constant, as the compiler's own tables list them.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "compiler/expressions/builtin_table.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"

namespace {

// One dictionary line; quotes and backslashes are escaped as hex.
void entry(const char* text) {
  if (text == nullptr || *text == '\0') return;
  std::fputc('"', stdout);
  for (const char* c = text; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x7F)
      std::printf("\\x%02X", byte);
    else
      std::fputc(byte, stdout);
  }
  std::fputs("\"\n", stdout);
}

}  // namespace

int main() {
  using namespace mirel;
  for (int i = 0; KeywordTable[i].code != 0; ++i) entry(KeywordTable[i].spelling);
  for (int i = 0; BuiltinTable[i].name[0] != '\0'; ++i) entry(BuiltinTable[i].name);
  for (int i = 0; HostCommandTable[i].name[0] != '\0'; ++i) entry(HostCommandTable[i].name);
  for (int i = 0; HostConstantTable[i].name[0] != '\0'; ++i) entry(HostConstantTable[i].name);
  // Pieces of syntax that are no table's entries.
  for (const char* piece : {"\n", ":", "'", "\"", "$", "%", "&", "#", "&H", "&O", "1E+",
                            "REM $INCLUDE: '", "' $LIBRARY: '", "' $NONVIRTUAL"})
    entry(piece);
  return 0;
}
