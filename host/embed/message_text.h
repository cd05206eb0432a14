// The message text of an error code with its argument, as the engine
// writes it and as the console shows it.
#pragma once
#include <string>
#include <string_view>

class MIRELBASIC;

namespace mirel::host {

// The host's message object: every text the host shows comes from it, in
// the language set on it (mirel's --lang, MIREL_LANG).
MIRELBASIC& hostMessages();

// Engine text (Windows-1252) in the console's character set; the text as it
// is when it cannot be converted.
std::string engineToConsole(std::string_view text);

// The message text of a code with its argument (Windows-1252), or "".
std::string messageText(int code, const char* argument);

// The message text of a code with its argument in the console's character
// set, or "" when the code has none.
std::string consoleMessageText(int code, const char* argument);

}  // namespace mirel::host
