// The document host's input surfaces: plain text files as read, and any
// sequence of host commands with any arguments. Each input is read as a
// text document; then its bytes drive commands: one byte picks a row of
// the command table, one the argument count, and each argument is a number
// or a short string from the bytes that follow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/document/commands.h"
#include "host/document/show_document.h"
#include "host/formats/format.h"

using namespace mirel::document;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Document read;
  mirel::formats::readText(bytes, read);
  HostSettings settings;
  settings.layout = {8, 3};
  settings.undoLimit = 8;
  settings.clock = [] { return std::time_t(0); };
  DocumentHost host(settings);
  host.current() = read;
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  for (int steps = 0; i < size && steps < 64; ++steps) {
    const CommandRow& row = COMMAND_TABLE[next() % COMMAND_TABLE_SIZE];
    if (row.number == 1007 || row.number == 1012 || row.number == 1013 || row.number == 1023 ||
        row.number == 1003 || row.number == 1309 || row.number == 1005)
      continue;  // no files from a fuzzer
    std::vector<CommandArg> args;
    for (int n = next() % 5; n > 0; --n) {
      uint8_t kind = next();
      if (kind % 3 == 0) {
        args.push_back(CommandArg::omitted());
      } else if (kind % 3 == 1) {
        args.push_back(CommandArg::of(double(int8_t(next()))));
      } else {
        std::string s;
        for (int k = next() % 6; k > 0; --k) s += char(next());
        args.push_back(CommandArg::of(s));
      }
    }
    host.callWindows1252(row.number, args);
  }
  showDocument(host.current());
  std::string out;
  mirel::formats::writeHtml(host.current(), out);
  mirel::formats::writeMarkdown(host.current(), out);
  return 0;
}
