// The run time's string resources and the lookup list of the message codes,
// both made from the one list of error codes.
#include "runtime/messages/message_texts.h"

#include <iterator>

#include "common/error_codes.h"
#include "platform/resource_strings.h"

namespace mirel::messages {

namespace {

// One list entry yields a resource in each language, so both catalogues cover the same codes: code
// 53 becomes 30153 here and 40153 in English.
#define MESSAGE_RESOURCE(name, code, listing, text, english) {MESSAGE_BASE + (code), text},
#define ENGLISH_RESOURCE(name, code, listing, text, english) \
  {ENGLISH_MESSAGE_BASE + (code), english},

const corekit::ResourceString RESOURCES[] = {
    {RES_INPUT_REPEAT, "Eingabe fehlerhaft. Bitte wiederholen!"},
    {RES_INPUT_PROMPT, "Bitte Daten eingeben:"},
    {RES_GENERIC_ERROR, "Fehler "},
    {RES_GENERIC_ERROR_ENGLISH, "Error "},
    MIREL_ERROR_CODES(MESSAGE_RESOURCE) MIREL_ERROR_CODES(ENGLISH_RESOURCE)};

#undef ENGLISH_RESOURCE
#undef MESSAGE_RESOURCE

// Declared before g_registrar, so the table exists when the constructor registers it and still
// exists when the destructor unregisters it.
corekit::StringTable g_table{RESOURCES, std::size(RESOURCES)};

// Registers the table while the library is loaded.
struct Registrar {
  Registrar() { corekit::registerStringTable(g_table); }
  ~Registrar() { corekit::unregisterStringTable(g_table); }
} g_registrar;

}  // namespace

#define MESSAGE_CODE_LISTED(code) code,
#define MESSAGE_CODE_UNLISTED(code)
// The listing column must be LISTED or UNLISTED: pasted onto MESSAGE_CODE_, it picks the macro
// that emits the code or the one that emits nothing.
#define MESSAGE_CODE(name, code, listing, text, english) MESSAGE_CODE_##listing(code)

// The closing 0 stops the scan in isMessageCode, so a listed code of 0 would hide every code after
// it.
const int16_t MESSAGE_CODES[] = {MIREL_ERROR_CODES(MESSAGE_CODE) 0};

#undef MESSAGE_CODE
#undef MESSAGE_CODE_UNLISTED
#undef MESSAGE_CODE_LISTED

bool isMessageCode(int16_t code) {
  if (code == 0) return false;
  for (const int16_t* c = MESSAGE_CODES; *c; ++c)
    if (*c == code) return true;
  return false;
}

// Does not check the code; GETERRTEXT asks isMessageCode first and otherwise takes
// genericResource.
uint16_t messageResource(int16_t code, MessageLanguage language) {
  return uint16_t((language == MessageLanguage::ENGLISH ? ENGLISH_MESSAGE_BASE : MESSAGE_BASE) +
                  code);
}

uint16_t genericResource(MessageLanguage language) {
  return language == MessageLanguage::ENGLISH ? RES_GENERIC_ERROR_ENGLISH : RES_GENERIC_ERROR;
}

const char* findOwnString(uint16_t id) {
  for (const corekit::ResourceString& r : RESOURCES)
    if (r.id == id) return r.text;
  return nullptr;
}

}  // namespace mirel::messages
