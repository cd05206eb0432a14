// Failures of the loader: a message number and the text for its "%s".
#pragma once
#include <cstdint>
#include <cstdio>

namespace mirel {

enum LoaderErrorCode : int16_t {
  LOAD_OK = 0,
  LOAD_MODULE_NOT_IN_LIBRARY = 900,  // "Modul %s nicht in Library"
  LOAD_PROCEDURE_NOT_FOUND = 901,    // "Unterprogramm %s nicht gefunden"
  LOAD_HANDLER_NOT_FOUND = 902,      // "ON...GOSUB-Handler %s nicht gefunden"
  LOAD_LIBRARY_NOT_FOUND = 903,      // "Library %s nicht gefunden"
  LOAD_FILE_TOO_OLD = 905,           // "Binärdatei ist zu alt"
  LOAD_ZONE_MISMATCH = 906,          // "COMMON-Zone %s bereits anders deklariert"
  LOAD_BAD_MODULE = 907,             // "Fehler in Binärdatei"
  LOAD_OUT_OF_MEMORY = 991,
};

struct LoadError {
  int16_t code = LOAD_OK;
  char argument[80] = {};  // at most 79 characters, as the machine's ERRTEXT

  void set(int16_t errorCode, const char* text) {
    code = errorCode;
    std::snprintf(argument, sizeof argument, "%s", text ? text : "");
  }
  explicit operator bool() const { return code != LOAD_OK; }
};

}  // namespace mirel
