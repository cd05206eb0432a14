/*
 * Turns a host command into one line of trace text and answers it with 0, without carrying
 * anything out. CallCommand walks the parameter letters and the argument block side by side,
 * describeArgument reads the value behind a far address, and the finished line is written in one
 * piece. With no log the arguments are not looked at.
 */
#include "host/mirel/host_link.h"

#include <string>

#include "common/memory_access.h"
#include "platform/charset.h"
#include "runtime/values/mrstring.h"

namespace mirel::host {

unsigned char ConsoleHostLink::Notify(short, short) { return 1; }

// One argument of the block for the trace: each parameter is a far address.
static std::string describeArgument(char letter, corekit::FarPtr address) {
  if (address == 0) return "-";  // an omitted optional argument
  char buffer[64];
  // The letter decides how many bytes must resolve at the address; when farResolve gives null, the
  // case breaks out of the switch and the argument shows as "?".
  switch (letter) {
    case 'I':
      if (auto* p = corekit::farResolve(address, 2)) {
        std::snprintf(buffer, sizeof buffer, "%d", load<int16_t>(p));
        return buffer;
      }
      break;
    case 'L':
      if (auto* p = corekit::farResolve(address, 4)) {
        std::snprintf(buffer, sizeof buffer, "%d", load<int32_t>(p));
        return buffer;
      }
      break;
    case 'D':
      if (auto* p = corekit::farResolve(address, 8)) {
        std::snprintf(buffer, sizeof buffer, "%.15g", load<double>(p));
        return buffer;
      }
      break;
    case 'C':
    case 'F':
      if (auto* p = corekit::farResolve(address, sizeof(MRSTRING))) {
        const auto* s = reinterpret_cast<const MRSTRING*>(p);
        corekit::CoreString shown;
        corekit::systemTextToConsole(std::string_view(s->chars(), size_t(s->length())), shown);
        return "\"" + std::string(shown.chars(), shown.length()) + "\"";
      }
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "@%08X", address);
      return buffer;
  }
  return "?";
}

short ConsoleHostLink::CallCommand(short command, unsigned char* arguments,
                                   const char* parameterLetters, short, unsigned char*) {
  if (!log_) return 0;
  std::string line = "host command " + std::to_string(command) + "(";
  int i = 0;
  for (const char* l = parameterLetters; l && *l; ++l) {
    // A dot takes no slot in the block, so i is not advanced: for "I.L" the addresses are read at
    // offsets 0 and 4.
    if (*l == '.') continue;
    if (i) line += ", ";
    line += describeArgument(*l, load<corekit::FarPtr>(arguments + 4 * i));
    ++i;
  }
  line += ")\n";
  std::fputs(line.c_str(), log_);
  return 0;
}

}  // namespace mirel::host
