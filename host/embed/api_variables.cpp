// The C interface's module variables by BASIC name: set before a run (or
// a call), read after it.
#include "host/embed/api_state.h"
#include "host/inspect/variable_lookup.h"

using namespace mirel::embed;

namespace {

// The place `name` names in the loaded module; 0 or the failure's code.
int findVariable(mirel_program& program, const char* name, mirel::host::ValuePlace& place) {
  // Loading comes first because the lookup below reads the loaded module's data and view; a load
  // failure's code goes back as it is.
  if (int code = ensureLoaded(program)) return code;
  std::string problem;
  int code = 0;
  std::string expression = name ? name : "";
  // Looks in module 0 only. When the lookup fails but leaves `code` at 0, ERR_ILLEGAL_CALL stands
  // in, so that a failure is not returned as 0, which means success.
  if (!mirel::host::findModulePlace(*mirel::loadedModuleData(program.loaded, 0),
                                    *mirel::loadedModuleView(program.loaded, 0), expression, place,
                                    problem, &code))
    return fail(program, code ? code : int(mirel::ERR_ILLEGAL_CALL), expression.c_str());
  return 0;
}

}  // namespace

extern "C" {

int mirel_set_number(mirel_program* program, const char* name, double value) {
  // Without a handle there is nowhere to record the failure, so only the code goes back.
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  mirel::host::ValuePlace place;
  if (int code = findVariable(*program, name, place)) return code;
  // The store's code passes through fail either way: 0 clears an earlier failure, any other is
  // recorded with the name.
  return fail(*program, mirel::host::storeNumber(place, value), name);
}

int mirel_set_text(mirel_program* program, const char* name, const char* text) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  mirel::host::ValuePlace place;
  if (int code = findVariable(*program, name, place)) return code;
  return fail(*program, mirel::host::storeText(place, toEngine(text ? text : "")), name);
}

int mirel_get_number(mirel_program* program, const char* name, double* value) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  mirel::host::ValuePlace place;
  if (int code = findVariable(*program, name, place)) return code;
  double number = 0;
  // An array or a nonzero typeSerial is refused before a conversion is tried; on a mismatch
  // `*value` stays untouched.
  if (place.isArray || place.typeSerial != 0 || !mirel::host::placeNumber(place, number))
    return fail(*program, mirel::ERR_TYPE_MISMATCH, name);
  if (value) *value = number;
  return fail(*program, 0);
}

int mirel_get_text(mirel_program* program, const char* name, const char** text) {
  if (!program) return mirel::ERR_ILLEGAL_CALL;
  mirel::host::ValuePlace place;
  if (int code = findVariable(*program, name, place)) return code;
  std::string value;
  if (place.isArray || place.typeSerial != 0 || !mirel::host::placeText(place, value))
    return fail(*program, mirel::ERR_TYPE_MISMATCH, name);
  // The handle owns the text, so the pointer handed out outlives this function, until textResult
  // next changes.
  program->textResult = value;  // placeText gives the console's set: UTF-8
  if (text) *text = program->textResult.c_str();
  return fail(*program, 0);
}

}  // extern "C"
