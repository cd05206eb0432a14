/*
 * Builds message texts through one shared MIRELBASIC object, on which the argument is set before
 * the text for a code is fetched and copied out, converted for the console where asked.
 */
#include "host/embed/message_text.h"

#include <string_view>

#include "platform/charset.h"
#include "runtime/messages/mirelbasic.h"

namespace mirel::host {

std::string engineToConsole(std::string_view text) {
  corekit::CoreString shown;
  if (!corekit::systemTextToConsole(text, shown)) return std::string(text);
  return std::string(shown.chars(), shown.length());
}

MIRELBASIC& hostMessages() {
  static MIRELBASIC messages;
  return messages;
}

std::string messageText(int code, const char* argument) {
  MIRELBASIC& messages = hostMessages();
  messages.SETERRTEXT(argument);
  return messages.GETERRTEXT(short(code));
}

std::string consoleMessageText(int code, const char* argument) {
  MIRELBASIC& messages = hostMessages();
  // The argument stays on the shared object, so it is set anew before each fetch, even when null.
  messages.SETERRTEXT(argument);
  const char* text = messages.GETERRTEXT(short(code));
  return text ? engineToConsole(text) : std::string();
}

}  // namespace mirel::host
