#include "host/embed/document_link.h"

#include <algorithm>
#include <cstdint>

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "platform/charset.h"
#include "runtime/values/mrstring.h"

namespace mirel::host {

using corekit::FarPtr;
using document::CommandArg;

DocumentHostLink::DocumentHostLink(const document::HostSettings& settings, FILE* trace)
    : owned_(std::make_unique<document::DocumentHost>(settings)),
      documents_(owned_.get()),
      trace_(trace) {}

DocumentHostLink::DocumentHostLink(document::DocumentHost& documents, FILE* trace)
    : documents_(&documents), trace_(trace) {}

DocumentHostLink::~DocumentHostLink() = default;

unsigned char DocumentHostLink::Notify(short, short) { return 1; }

namespace {

// The MRSTRING at a far address; null when the address is not one.
const MRSTRING* stringAt(FarPtr address) {
  return reinterpret_cast<const MRSTRING*>(corekit::farResolve(address, sizeof(MRSTRING)));
}

// One argument of the block as the command engine takes it; false when its
// address leads nowhere.
bool readArgument(char letter, FarPtr address, CommandArg& out) {
  out.kind = CommandArg::OMITTED;
  if (address == 0) return true;
  switch (letter) {
    case 'I':
      if (auto* p = corekit::farResolve(address, 2))
        return out = CommandArg::of(load<int16_t>(p)), true;
      return false;
    case 'L':
      if (auto* p = corekit::farResolve(address, 4))
        return out = CommandArg::of(load<int32_t>(p)), true;
      return false;
    case 'D':
      if (auto* p = corekit::farResolve(address, 8))
        return out = CommandArg::of(load<double>(p)), true;
      return false;
    case 'C':
    case 'F':
      if (const MRSTRING* s = stringAt(address)) {
        out.kind = CommandArg::STRING;
        out.number = 0;
        out.text.assign(s->chars(), size_t(s->length()));
        return true;
      }
      return false;
    default:
      return false;
  }
}

std::string describeArgument(char letter, FarPtr address) {
  if (address == 0) return "-";  // an omitted optional argument
  char buffer[64];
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
      if (const MRSTRING* s = stringAt(address)) {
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

}  // namespace

std::string describeHostCall(short command, const unsigned char* arguments,
                             const char* parameterLetters) {
  std::string line = "host command " + std::to_string(command) + "(";
  int i = 0;
  for (const char* l = parameterLetters; l && *l; ++l) {
    if (*l == '.') continue;
    if (i) line += ", ";
    line += describeArgument(*l, load<FarPtr>(arguments + 4 * i));
    ++i;
  }
  line += ")\n";
  return line;
}

short DocumentHostLink::CallCommand(short command, unsigned char* arguments,
                                    const char* parameterLetters, short resultLetter,
                                    unsigned char* result) {
  if (trace_) std::fputs(describeHostCall(command, arguments, parameterLetters).c_str(), trace_);
  size_t count = 0;
  for (const char* l = parameterLetters; l && *l; ++l) {
    if (*l == '.') continue;
    if (arguments_.size() <= count) arguments_.emplace_back();
    if (!readArgument(*l, load<FarPtr>(arguments + 4 * count), arguments_[count]))
      return ERR_INTERNAL;  // the machine pushed an address that is not one
    ++count;
  }
  arguments_.resize(count);
  document::CommandResult r = documents_->callWindows1252InPlace(command, arguments_);
  if (r.error) return r.error;
  switch (resultLetter) {
    case 'I':
      // An INTEGER result holds 16 bits: a larger count (REPLACE of more
      // than 32767 matches) gives 32767 rather than wrap to a negative one.
      store<int16_t>(result, int16_t(std::clamp<int32_t>(r.number, INT16_MIN, INT16_MAX)));
      break;
    case 'L':
      store<int32_t>(result, r.number);
      break;
    case 'C':
      // The machine copies zero-terminated text, so a NUL in the text would
      // cut it short: it reads as '?', as characters outside the set do.
      resultText_ = std::move(r.text);
      for (char& c : resultText_)
        if (c == 0) c = '?';
      store<const char*>(result, resultText_.c_str());
      break;
  }
  return 0;
}

}  // namespace mirel::host
