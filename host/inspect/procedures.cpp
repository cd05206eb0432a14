/*
 * Finds a procedure by its source name and works out its parameters from its decorated name and
 * the variable records it owns. procedureParameters() goes through the name's letters and the
 * records in step, asking passingOf() how each is passed. The place of a parameter depends on the
 * sizes of those before it, so passingOf() starts from the first record on each call.
 */
#include "host/inspect/procedures.h"

#include <cstring>

#include "common/datatype.h"
#include "common/decorated_name.h"
#include "common/image.h"
#include "common/record_layout.h"

namespace mirel::host {

namespace {

// The result letters a type suffix allows.
const char* resultLettersOf(char suffix) {
  switch (suffix) {
    case '%':
      return "I";
    case '&':
      return "L";
    case '!':
    case '#':
      // Both suffixes allow the same two letters, so either finds a procedure with either result.
      return "SD";
    case '$':
      return "CF";
    default:
      return nullptr;
  }
}

}  // namespace

Passing passingOf(const MODULEVIEW& view, const unsigned char* procedure, int index) {
  uint16_t bytes = recordWord(procedure, REC_FIELD6);
  // Each parameter takes 4 bytes here, so 12 bytes make indexes 0 to 2 parameters and 3 none.
  if (recordByte(procedure, REC_PROC_CALLCONV) == CK_BASIC)
    return index < bytes / 4 ? Passing::BY_REFERENCE : Passing::NOT_A_PARAMETER;
  int16_t owner = recordSerial(procedure);
  uint32_t above = bytes;  // parameter bytes from the one at hand to the end
  int i = 0;
  // The records give offsets, not modes; the layout tells the two apart,
  // since the offsets of a by-value parameter are those of its place plus
  // FRAME_RECORD_SIZE.
  for (const unsigned char* r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner); r && above > 0;
       r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner, r), ++i) {
    uint16_t offset = recordWord(r, REC_FIELD8);
    uint32_t space = uint16_t(stackSpace(int16_t(recordWord(r, REC_FIELD6))));
    Passing passing;
    // With 6 parameter bytes, offset 2 means a first parameter by reference and leaves 2 bytes; a
    // second with space 2 at offset FRAME_RECORD_SIZE is then by value and leaves 0.
    if (above >= 4 && offset == above - 4) {
      passing = Passing::BY_REFERENCE;
      above -= 4;
    } else if (recordKind(r) == REC_VARIABLE && space <= above &&
               offset == FRAME_RECORD_SIZE + above - space) {
      passing = Passing::BY_VALUE;
      above -= space;
    } else {
      // A record that fits neither place ends the search, as the places after it cannot be told.
      break;
    }
    if (i == index) return passing;
  }
  return Passing::NOT_A_PARAMETER;
}

const unsigned char* findProcedure(const MODULEVIEW& view, const std::string& name) {
  std::string base = name;
  const char* results = nullptr;
  // A known suffix is taken off and limits the result letter; without one, any result or none will
  // do.
  if (!base.empty() && (results = resultLettersOf(base.back()))) base.pop_back();
  for (const unsigned char* r = view.findRecord(REC_PROCEDURE); r;
       r = view.findRecord(REC_PROCEDURE, REC_END, ANY_OWNER, r)) {
    if (recordWord(r, REC_PROC_CLASS) != 0) continue;
    DecoratedName d = parseDecoratedName(view.nameOf(recordSerial(r)));
    if (!d.wellFormed || (d.kind != 'B' && d.kind != 'P')) continue;
    if (!sameName(std::string(d.base).c_str(), base.c_str())) continue;
    if (results && (d.result == 0 || !std::strchr(results, d.result))) continue;
    return r;
  }
  return nullptr;
}

bool procedureParameters(const MODULEVIEW& view, const unsigned char* procedure,
                         std::vector<Parameter>& parameters) {
  parameters.clear();
  DecoratedName d = parseDecoratedName(view.nameOf(recordSerial(procedure)));
  if (!d.wellFormed) return false;
  int16_t owner = recordSerial(procedure);
  const unsigned char* r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner);
  int index = 0;
  bool optional = false;
  for (const char* letter = d.parameters; *letter; ++letter) {
    if (*letter == '.') {  // the rest are optional
      optional = true;
      continue;
    }
    // False here or below leaves the parameters read so far in the list.
    if (!r) return false;
    Passing passing = passingOf(view, procedure, index);
    if (passing == Passing::NOT_A_PARAMETER) return false;
    uint16_t offset = recordWord(r, REC_FIELD8);
    Parameter p;
    p.letter = *letter;
    p.passing = passing;
    // Without the frame record's size, a by-value slot counts from the same point as a
    // by-reference offset.
    p.slot = uint16_t(passing == Passing::BY_VALUE ? offset - FRAME_RECORD_SIZE : offset);
    p.size = recordWord(r, REC_FIELD6);
    p.dataType = recordKind(r) == REC_ARRAY ? uint8_t(DT_REFERENCE) : recordByte(r, REC_VAR_TYPE);
    p.optional = optional;
    parameters.push_back(p);
    r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner, r);
    ++index;
  }
  return true;
}

}  // namespace mirel::host
