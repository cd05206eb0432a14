// The message resources of the run time: the German text of every error
// code (resource MESSAGE_BASE + code), its English text (resource
// ENGLISH_MESSAGE_BASE + code) and the prompts of the input dialog. The
// texts are Windows-1252 bytes. The table is registered with the
// platform's string resources while libmrrun.so is loaded, so any part of a
// process that links the run time can load them by id.
#pragma once
#include <cstdint>

namespace mirel::messages {

// The text of error code n is the resource MESSAGE_BASE + n.
constexpr uint16_t MESSAGE_BASE = 30100;
// "Eingabe fehlerhaft. Bitte wiederholen!"
constexpr uint16_t RES_INPUT_REPEAT = 30021;
// "Bitte Daten eingeben:"
constexpr uint16_t RES_INPUT_PROMPT = 30022;
// "Fehler ": followed by the number, the text of a code without a message.
constexpr uint16_t RES_GENERIC_ERROR = 30023;

// The English catalogue beside the German one, made from the same list.
constexpr uint16_t ENGLISH_MESSAGE_BASE = 40100;
// "Error ": the English generic message.
constexpr uint16_t RES_GENERIC_ERROR_ENGLISH = 40023;

// The language of the message texts; German is the system's own.
enum class MessageLanguage : uint8_t { GERMAN, ENGLISH };

// The resource id of the text of `code` in `language`, and of the generic
// message.
uint16_t messageResource(int16_t code, MessageLanguage language);
uint16_t genericResource(MessageLanguage language);

// The codes that have a message, in lookup order, ended by 0. A code not in
// this list gets the generic text, even where a resource for it exists.
extern const int16_t MESSAGE_CODES[];

// True when `code` is in MESSAGE_CODES.
bool isMessageCode(int16_t code);

// The text of resource `id` from the run time's own table (whatever other
// libraries registered), or null when it has none.
const char* findOwnString(uint16_t id);

}  // namespace mirel::messages
