// The message members of MIRELBASIC.
#include "runtime/messages/mirelbasic.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "runtime/messages/message_texts.h"

using mirel::messages::findOwnString;

namespace {

// A resource of the run time's own table; the empty text when it is missing.
std::string_view ownText(uint16_t id) {
  const char* text = findOwnString(id);
  return text ? text : "";
}

}  // namespace

MIRELBASIC::MIRELBASIC() = default;
MIRELBASIC::~MIRELBASIC() = default;

void MIRELBASIC::SETERRTEXT(const char* text) {
  // When memory runs out the argument is left out rather than a stale one kept.
  if (!messageArgument.assign(text ? text : "")) messageArgument.clear();
}

const char* MIRELBASIC::GETERRTEXT(short code) {
  corekit::CoreString text;
  if (mirel::messages::isMessageCode(code)) {
    // Only this library's own texts: another library's table with the same
    // ids must not change the run time's messages.
    std::string_view pattern = ownText(mirel::messages::messageResource(code, language_));
    size_t at = pattern.find("%s");
    if (at == std::string_view::npos) {
      text.assign(pattern);
    } else {
      std::string_view head = pattern.substr(0, at), tail = pattern.substr(at + 2);
      // The argument is inserted as it is: a "%" inside it is not a placeholder.
      if (!(text.reserve(static_cast<uint32_t>(head.size() + tail.size()) +
                         messageArgument.length()) &&
            text.append(head) && text.append(messageArgument.view()) && text.append(tail))) {
        text.clear();
        text.append(head);
        text.append(tail);
      }
    }
  } else {
    char number[8];
    auto [end, ec] = std::to_chars(number, number + sizeof number, static_cast<int>(code));
    (void)ec;  // a short always fits
    text.assign(ownText(mirel::messages::genericResource(language_)));
    text.append(std::string_view(number, static_cast<size_t>(end - number)));
  }
  messageText = std::move(text);
  return messageText.chars();
}
