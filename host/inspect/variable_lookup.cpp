/*
 * Turns the text of a variable expression into a typed address by searching a module's descriptor
 * records, then reads, formats or overwrites the value there. A lookup parses a name, finds its
 * record scope by scope, and joins the record to a base address as a ValuePlace; each subscript or
 * member that follows replaces that place with a narrower one. The formatting and storing
 * functions start from a finished place and resolve its address again for the size they need. A
 * null from farResolve stands for missing storage. Lookup failures travel back as a text together
 * with an engine code.
 */
#include "host/inspect/variable_lookup.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/datatype.h"
#include "common/image.h"
#include "host/embed/message_text.h"
#include "host/inspect/procedures.h"
#include "platform/charset.h"
#include "runtime/library/number_format.h"
#include "runtime/values/mrarray.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

namespace {

using corekit::FarPtr;

// Base classes followed at most this deep (a damaged chain could loop).
constexpr int MAX_CLASS_DEPTH = 64;

// A name with its optional type suffix.
struct NamePart {
  // Filled by Reader::name, in upper case and without the suffix.
  std::string name;
  int wantedType = -1;  // -1: any
};

// % and & demand their exact type, while ! and # each accept both floating types and $ both string
// kinds. So A! also finds a DT_DOUBLE record, and of two floating variables sharing a name the
// first record wins for either suffix.
bool typeMatches(int wanted, uint8_t type) {
  switch (wanted) {
    case -1:
      return true;
    case DT_SINGLE:
    case DT_DOUBLE:
      return type == DT_SINGLE || type == DT_DOUBLE;
    case DT_STRING:
      return type == DT_STRING || type == DT_FIXSTRING;
    default:
      return type == wanted;
  }
}

// The -1 for "no suffix" is the value typeMatches takes as any type. Reader::name steps over the
// character only for a result of 0 or more.
int suffixType(char c) {
  switch (c) {
    case '%':
      return DT_INTEGER;
    case '&':
      return DT_LONG;
    case '!':
      return DT_SINGLE;
    case '#':
      return DT_DOUBLE;
    case '$':
      return DT_STRING;
    default:
      return -1;
  }
}

// A small reader of the expression text.
struct Reader {
  // Held by reference, so the text must outlive the reader. A failed take() or name() consumes
  // nothing but blanks, which lets a caller try something else at the same spot.
  const std::string& text;
  size_t at = 0;
  void blanks() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  bool take(char c) {
    blanks();
    if (at < text.size() && text[at] == c) return ++at, true;
    return false;
  }
  // For "count% (2)" the part becomes COUNT with DT_INTEGER, and the reader stops at the blank.
  // The suffix must touch the name. A '.' is not part of a name, so R.X is left for findPlaceIn to
  // take apart.
  bool name(NamePart& part) {
    blanks();
    size_t start = at;
    if (at >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at]))) return false;
    while (at < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
      ++at;
    part.name = text.substr(start, at - start);
    for (char& c : part.name) c = char(std::toupper(static_cast<unsigned char>(c)));
    part.wantedType = at < text.size() ? suffixType(text[at]) : -1;
    if (part.wantedType >= 0) ++at;
    return true;
  }
  bool atEnd() {
    blanks();
    return at >= text.size();
  }
};

// The caller works out the address, because the record's offset counts from a different base in
// each scope. For an array the place is still the variable's pointer cell, not its data.
ValuePlace placeOfRecord(const unsigned char* r, FarPtr address) {
  ValuePlace p;
  p.address = address;
  p.isArray = recordKind(r) == REC_ARRAY;
  p.dimensions = p.isArray ? recordWord(r, REC_ARRAY_DIMS) : 0;
  p.typeSerial = int16_t(recordWord(r, REC_VAR_TYPEDEF));
  p.size = recordWord(r, REC_FIELD6);
  uint8_t type = recordByte(r, REC_VAR_TYPE);
  // Following the pointer here lets member offsets be added to p.address in the same way for
  // embedded and pointed-to records. An array keeps its cell address, since element() and
  // formatValue follow that pointer themselves.
  if (type == RECORD_POINTER_TYPE && !p.isArray) {
    // A PTR record variable: its cell holds the record's address.
    unsigned char* cell = corekit::farResolve(address, 4);
    p.address = cell ? load<FarPtr>(cell) : corekit::FAR_NULL;
    type = DT_REFERENCE;
  }
  p.dataType = type;
  return p;
}

// The first 'V' or 'A' record of `owner` named `part`; `index` receives its
// position among the owner's records.
const unsigned char* findOwned(const MODULEVIEW& view, int16_t owner, const NamePart& part,
                               const std::string& qualifier, int& index) {
  // The position counts each record passed, nameless and non-matching ones too, because ++index
  // sits in the loop step that `continue` still runs. passingOf needs this count: a match on the
  // third record gives 2.
  index = 0;
  for (const unsigned char* r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner); r;
       r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner, r), ++index) {
    const char* stored = view.nameOf(recordSerial(r));
    if (!stored) continue;
    // With part TOTAL and qualifier SUM, both TOTAL and TOTAL@SUM match. Callers that search
    // module data or members pass an empty qualifier and accept the plain name only.
    bool named = sameName(stored, part.name.c_str()) ||
                 (!qualifier.empty() && sameName(stored, (part.name + "@" + qualifier).c_str()));
    if (!named) continue;
    uint8_t type = recordByte(r, REC_VAR_TYPE);
    // A record variable has no simple type to compare, so it is accepted whatever the suffix.
    // Otherwise a type mismatch moves on to the next record, which is how A% and A$ are told
    // apart.
    if (recordWord(r, REC_VAR_TYPEDEF) != 0 || typeMatches(part.wantedType, type)) return r;
  }
  return nullptr;
}

// The base class of a CLASS definition, 0 for none (a TYPE has none).
int16_t baseClassOf(const MODULEVIEW& view, int16_t typeSerial) {
  // A class record's owner is its base class. The 0 for a missing record ends the climb in
  // findMember.
  const unsigned char* c = view.classRecord(typeSerial);
  return c ? recordOwner(c) : 0;
}

// A member of a TYPE or CLASS, those of its base classes included: they
// keep their offsets in the derived class's objects.
const unsigned char* findMember(const MODULEVIEW& view, int16_t typeSerial, const NamePart& part) {
  // The search starts at the given class and climbs, so a member there hides one of the same name
  // in a base class.
  for (int depth = 0; typeSerial != 0 && depth < MAX_CLASS_DEPTH; ++depth) {
    int index;
    if (const unsigned char* r = findOwned(view, typeSerial, part, "", index)) return r;
    typeSerial = baseClassOf(view, typeSerial);
  }
  return nullptr;
}

// A local variable or parameter of the frame's procedure.
bool findLocal(const VMDATA& data, const VM& vm, const MODULEVIEW& view, const Frame& frame,
               const NamePart& part, ValuePlace& place) {
  // Serves as the qualifier under which findOwned also accepts NAME@PROCEDURE records.
  std::string procName = storedProcedureName(view, frame.procedure);
  int index;
  int16_t owner = recordSerial(frame.procedure);
  const unsigned char* r = findOwned(view, owner, part, procName, index);
  if (!r) return false;
  // Signed, so that a variable can lie below fp. The sums below wrap to 16 bits: a stored 65528 is
  // -8, and with fp at 1000 it gives 992.
  int16_t offset = int16_t(recordWord(r, REC_FIELD8));
  const char* stored = view.nameOf(recordSerial(r));
  FarPtr address = corekit::FAR_NULL;
  // By-reference parameters count from pb and need one more load, while by-value ones lie directly
  // at fp plus the offset. The index must be the one findOwned counted for this same procedure.
  switch (passingOf(view, frame.procedure, index)) {
    case Passing::BY_REFERENCE: {
      // Its slot above the frame holds the argument's address.
      unsigned char* slot = corekit::farResolve(vm.stackFarAt(uint16_t(frame.pb + offset)), 4);
      // An unresolved slot gives FAR_NULL, yet the variable still counts as found, so an outer
      // variable of the same name is not taken in its place.
      address = slot ? load<FarPtr>(slot) : corekit::FAR_NULL;
      break;
    }
    case Passing::BY_VALUE:
      address = vm.stackFarAt(uint16_t(frame.fp + offset));
      break;
    case Passing::NOT_A_PARAMETER:
      // A typed name cannot contain '@', so one in the stored name means the qualified spelling
      // matched. Its offset then counts from zone 0, where the module's own variables lie, and not
      // from fp.
      if (stored && std::strchr(stored, '@'))
        address = corekit::farAdd(data.zoneBase[0], uint16_t(offset));  // STATIC: module data
      else
        address = vm.stackFarAt(uint16_t(frame.fp + offset));
      break;
  }
  place = placeOfRecord(r, address);
  return true;
}

// With a machine (vm not null) the frame's locals come first, then, in a
// method, the members of its object, then the module's variables.
bool findVariable(const VMDATA& data, const VM* vm, const MODULEVIEW& view, const Frame& frame,
                  const NamePart& part, ValuePlace& place) {
  // The first hit wins, so a local hides a member and a member hides a module variable. Without a
  // machine there is no stack to add frame offsets to, and the search starts at the module's
  // variables.
  if (vm && frame.procedure) {
    if (findLocal(data, *vm, view, frame, part, place)) return true;
    int16_t methodClass = int16_t(recordWord(frame.procedure, REC_PROC_CLASS));
    ValuePlace object;
    // THIS is looked up like any local of the method, and its address is the base for the member
    // offsets. When it or the member is not found, the search goes on to the module's variables.
    if (methodClass != 0 && findLocal(data, *vm, view, frame, NamePart{"THIS", -1}, object)) {
      if (const unsigned char* r = findMember(view, methodClass, part)) {
        place = placeOfRecord(r, corekit::farAdd(object.address, recordWord(r, REC_FIELD8)));
        return true;
      }
    }
  }
  int index;
  if (const unsigned char* d = view.dataRecord(0)) {
    if (const unsigned char* r = findOwned(view, recordSerial(d), part, "", index)) {
      place = placeOfRecord(r, corekit::farAdd(data.zoneBase[0], recordWord(r, REC_FIELD8)));
      return true;
    }
  }
  for (const unsigned char* z = view.findRecord(REC_ZONE); z;
       z = view.findRecord(REC_ZONE, REC_END, ANY_OWNER, z)) {
    uint16_t zone = recordWord(z, REC_FIELD8);
    // Zone 0 was searched through the data record above. The upper bound keeps a damaged record
    // from indexing zoneBase beyond ZONE_COUNT.
    if (zone < 1 || zone >= ZONE_COUNT) continue;
    if (const unsigned char* r = findOwned(view, recordSerial(z), part, "", index)) {
      place = placeOfRecord(r, corekit::farAdd(data.zoneBase[zone], recordWord(r, REC_FIELD8)));
      return true;
    }
  }
  return false;
}

// SINGLE is read as an 8-byte double just like DOUBLE, matching what storeNumber writes. When `ok`
// is false the returned 0 carries no meaning.
double numberAt(const ValuePlace& p, bool& ok) {
  ok = true;
  switch (p.dataType) {
    case DT_INTEGER:
      if (auto* b = corekit::farResolve(p.address, 2)) return load<int16_t>(b);
      break;
    case DT_LONG:
      if (auto* b = corekit::farResolve(p.address, 4)) return load<int32_t>(b);
      break;
    case DT_SINGLE:
    case DT_DOUBLE:
      if (auto* b = corekit::farResolve(p.address, 8)) return load<double>(b);
      break;
  }
  ok = false;
  return 0;
}

// A failed lookup: its reason and the engine's code for it.
bool fail(std::string& problem, int& code, int errorCode, std::string reason) {
  // The constant false lets a caller report and leave in one `return fail(...)`.
  problem = std::move(reason);
  code = errorCode;
  return false;
}

// Subscripts: integers, or numeric variables of the frame.
bool readSubscripts(Reader& in, const VMDATA& data, const VM* vm, const MODULEVIEW& view,
                    const Frame& frame, std::vector<int>& subscripts, std::string& problem,
                    int& code) {
  // A literal is tried first; strtol leaves `end` at the start when it finds no digits, and only
  // then is a name read. `continue` in a do-while jumps to the condition, so the comma is still
  // tested after a literal. "3, I)" with I = 2 yields 3 and 2 and consumes the ')'.
  do {
    in.blanks();
    size_t start = in.at;
    char* end = nullptr;
    long n = std::strtol(in.text.c_str() + start, &end, 10);
    if (end != in.text.c_str() + start) {
      in.at = size_t(end - in.text.c_str());
      subscripts.push_back(int(n));
      continue;
    }
    NamePart part;
    ValuePlace p;
    // Stays false for a missing name, an unknown variable and a value numberAt cannot read, so all
    // three share one message.
    bool ok = false;
    if (in.name(part) && findVariable(data, vm, view, frame, part, p)) {
      // lround takes halves away from zero, so a variable holding 2.5 selects element 3.
      double v = numberAt(p, ok);
      if (ok) subscripts.push_back(int(std::lround(v)));
    }
    if (!ok)
      return fail(problem, code, ERR_TYPE_MISMATCH,
                  "a subscript must be a number or a numeric variable");
  } while (in.take(','));
  if (!in.take(')')) return fail(problem, code, ERR_PARENTHESES, "')' expected");
  return true;
}

bool element(ValuePlace& place, const std::vector<int>& subscripts, std::string& problem,
             int& code) {
  // The place of an array variable is a cell holding the address of its MRARRAY, so the header is
  // one load away. No header, or one without dimensions, counts as not dimensioned.
  unsigned char* cell = corekit::farResolve(place.address, 4);
  MRARRAY* array = cell ? arrayAt(load<FarPtr>(cell)) : nullptr;
  if (!array || array->dims <= 0)
    return fail(problem, code, ERR_NO_ARRAY, "the array is not dimensioned");
  if (int(subscripts.size()) != array->dims)
    return fail(problem, code, ERR_WRONG_DIMENSIONS,
                "the array has " + std::to_string(array->dims) + " dimension(s)");
  // The last subscript varies fastest. With bounds 0 TO 2 and 1 TO 4, A(1, 3) gives 0 * 3 + 1 = 1,
  // then 1 * 4 + 2 = 6, so the element starts 6 element sizes into the data. The range test comes
  // before the unsigned arithmetic, so s - lower is not negative there.
  uint32_t linear = 0;
  for (int d = 1; d <= array->dims; ++d) {
    short lower, upper;
    if (!array->GETBOUNDS(short(d), lower, upper))
      return fail(problem, code, ERR_INTERNAL, "damaged array");
    int s = subscripts[size_t(d - 1)];
    if (s < lower || s > upper)
      return fail(problem, code, ERR_BAD_INDEX,
                  "subscript " + std::to_string(s) + " is outside " + std::to_string(lower) +
                      " TO " + std::to_string(upper));
    linear = linear * uint32_t(upper - lower + 1) + uint32_t(s - lower);
  }
  // The storage is made on first use; its zeros are what the program would see.
  if (!ArrayInternals::makeData(*array))
    return fail(problem, code, ERR_OUT_OF_MEMORY, "no memory for the array");
  // Saved because the next line resets the place. The reset clears isArray, so a second '(' is
  // refused, while the restored type lets a member follow, as in A(2).X.
  int16_t typeSerial = place.typeSerial;
  place = ValuePlace{};
  place.address = corekit::farAdd(array->data, int(linear * uint32_t(array->elementSize)));
  place.dataType = uint8_t(array->elementType);
  place.size = uint16_t(array->elementSize);
  place.typeSerial = typeSerial;
  return true;
}

// A string as BASIC writes it: in double quotes, each quote inside doubled;
// control characters (the NULs of a fixed-length field never set, say) as
// \xNN so that the line stays readable.
std::string quoted(std::string_view engineText) {
  std::string s = "\"";
  for (char c : engineToConsole(engineText)) {
    // The cast keeps characters above 127 from counting as negative, and so as control characters,
    // where char is signed.
    if (static_cast<unsigned char>(c) < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      s += escape;
      continue;
    }
    s += c;
    if (c == '"') s += '"';
  }
  return s + "\"";
}

}  // namespace

namespace {

bool findPlaceIn(const VMDATA& data, const VM* vm, const MODULEVIEW& view, const Frame& frame,
                 const std::string& expression, ValuePlace& place, std::string& problem,
                 int& code) {
  Reader in{expression};
  NamePart part;
  if (!in.name(part)) return fail(problem, code, ERR_NAME_EXPECTED, "a variable name expected");
  if (!findVariable(data, vm, view, frame, part, place))
    return fail(problem, code, WARN_UNDEFINED_VARIABLE,
                "no variable '" + expression.substr(0, in.at) + "' here");
  // Each turn replaces `place`: for A(2).INNER.Y it is the array's cell, then the element, then
  // INNER, then Y. The loop ends at the first character that is neither '(' nor '.'.
  for (;;) {
    if (in.take('(')) {
      if (!place.isArray)
        return fail(problem, code, ERR_TYPE_MISMATCH, part.name + " is not an array");
      std::vector<int> subscripts;
      if (!readSubscripts(in, data, vm, view, frame, subscripts, problem, code)) return false;
      if (!element(place, subscripts, problem, code)) return false;
    } else if (in.take('.')) {
      // isArray stays set until element() has run, so an array of records must be subscripted
      // before its members can be named.
      if (place.typeSerial == 0 || place.isArray)
        return fail(problem, code, ERR_NO_RECORD, part.name + " is not a record");
      NamePart member;
      if (!in.name(member))
        return fail(problem, code, ERR_NAME_EXPECTED, "a member name expected after '.'");
      const unsigned char* r = findMember(view, place.typeSerial, member);
      if (!r)
        return fail(problem, code, ERR_UNKNOWN_MEMBER,
                    "no member '" + member.name + "' in " + part.name);
      place = placeOfRecord(r, corekit::farAdd(place.address, recordWord(r, REC_FIELD8)));
      // Later messages name the part reached last: an unknown Z in R.INNER.Z is reported as
      // missing in INNER.
      part = member;
    } else {
      break;
    }
  }
  // Without this test "A + 1" would quietly yield the place of A.
  if (!in.atEnd())
    return fail(problem, code, ERR_SYNTAX,
                "unexpected text after '" + expression.substr(0, in.at) + "'");
  // One byte is enough to show whether memory lies behind the address. For a whole array this
  // tests its cell, not its data.
  if (!corekit::farResolve(place.address, 1))
    return fail(problem, code, ERR_BAD_POINTER, "the variable has no storage");
  return true;
}

}  // namespace

bool findPlace(const VM& vm, const MODULEVIEW& view, const Frame& frame,
               const std::string& expression, ValuePlace& place, std::string& problem) {
  // The image is dereferenced below, so a machine without one has to be turned away first.
  if (!vm.image) return problem = "the program is not running", false;
  int code = 0;
  return findPlaceIn(*vm.image, &vm, view, frame, expression, place, problem, code);
}

bool findModulePlace(const VMDATA& data, const MODULEVIEW& view, const std::string& expression,
                     ValuePlace& place, std::string& problem, int* code) {
  Frame module{nullptr, data.stackSize, 0, 0, 0};
  // Only a failure changes this, so a caller that passes `code` receives 0 on success.
  int found = 0;
  bool ok = findPlaceIn(data, nullptr, view, module, expression, place, problem, found);
  if (code) *code = found;
  return ok;
}

std::string formatNumber(double value) {
  // formatFreeNumber is given finite values only. NaN is recognised as the one value unequal to
  // itself.
  if (!std::isfinite(value)) return value != value ? "NaN" : value > 0 ? "Inf" : "-Inf";
  char digits[64];
  size_t n = library::formatFreeNumber(value, 14, digits);
  return std::string(digits, n);
}

std::string formatString(std::string_view engineText) { return quoted(engineText); }

namespace {

// " A = 1, B = 2" for the members of a record at `address`, those of its
// base classes first, as they lie in the object.
void appendMembers(const MODULEVIEW& view, int16_t typeSerial, FarPtr address, std::string& s,
                   int depth) {
  // The address is passed on unchanged, as base class offsets count from the start of the same
  // object. `depth` counts base classes only; a member that is itself a record goes through
  // formatValue, which starts again at 0.
  if (typeSerial == 0 || depth >= MAX_CLASS_DEPTH) return;
  appendMembers(view, baseClassOf(view, typeSerial), address, s, depth + 1);
  for (const unsigned char* r = view.findRecord(REC_VARIABLE, REC_ARRAY, typeSerial); r;
       r = view.findRecord(REC_VARIABLE, REC_ARRAY, typeSerial, r)) {
    const char* name = view.nameOf(recordSerial(r));
    if (!name || name[0] == '$') continue;  // the hidden class table word
    ValuePlace member = placeOfRecord(r, corekit::farAdd(address, recordWord(r, REC_FIELD8)));
    // `s` is shared by the whole recursion, so the blank goes before the very first member and
    // commas also join the members of base and derived classes.
    s += s.empty() ? " " : ", ";
    s += std::string(name) + " = " + formatValue(view, member);
  }
}

}  // namespace

std::string formatValue(const MODULEVIEW& view, const ValuePlace& place) {
  // Tested first, because an array of records has a typeSerial too, and dataType then describes
  // the elements rather than the cell.
  if (place.isArray) {
    unsigned char* cell = corekit::farResolve(place.address, 4);
    MRARRAY* array = cell ? arrayAt(load<FarPtr>(cell)) : nullptr;
    if (!array || array->dims <= 0) return "array, not dimensioned";
    // Only the header is read, so showing an array does not make its storage, as element() would.
    std::string s = "array (";
    for (int d = 1; d <= array->dims; ++d) {
      short lower = 0, upper = 0;
      array->GETBOUNDS(short(d), lower, upper);
      if (d > 1) s += ", ";
      s += std::to_string(lower) + " TO " + std::to_string(upper);
    }
    return s + ")";
  }
  if (place.typeSerial != 0) {
    std::string s;
    appendMembers(view, place.typeSerial, place.address, s, 0);
    return s.empty() ? "{}" : "{" + s + " }";
  }
  bool ok;
  switch (place.dataType) {
    case DT_INTEGER:
    case DT_LONG: {
      double v = numberAt(place, ok);
      // INTEGER and LONG values fit a double exactly, so the way through numberAt loses nothing.
      return ok ? std::to_string(long(v)) : "?";
    }
    case DT_SINGLE:
    case DT_DOUBLE: {
      double v = numberAt(place, ok);
      return ok ? formatNumber(v) : "?";
    }
    case DT_STRING: {
      auto* b = corekit::farResolve(place.address, sizeof(MRSTRING));
      if (!b) return "?";
      const auto* s = reinterpret_cast<const MRSTRING*>(b);
      return quoted(std::string_view(s->chars(), size_t(s->length())));
    }
    case DT_FIXSTRING: {
      auto* b = corekit::farResolve(place.address, place.size);
      return b ? quoted(std::string_view(reinterpret_cast<const char*>(b), place.size)) : "?";
    }
    default: {
      // Any other type shows its first four bytes as eight hex digits; a place without storage
      // shows as @00000000.
      auto* b = corekit::farResolve(place.address, 4);
      char text[16];
      std::snprintf(text, sizeof text, "@%08X", b ? load<uint32_t>(b) : 0u);
      return text;
    }
  }
}

bool placeNumber(const ValuePlace& place, double& value) {
  // numberAt looks at dataType alone. An INTEGER array has DT_INTEGER as well, but its address is
  // that of the pointer cell, so arrays and records must be refused first.
  if (place.isArray || place.typeSerial != 0) return false;
  bool ok;
  value = numberAt(place, ok);
  return ok;
}

bool placeText(const ValuePlace& place, std::string& value) {
  // `value` is changed only on success. The text comes without quotes, and a fixed-length string
  // keeps its padding.
  if (place.isArray || place.typeSerial != 0) return false;
  if (place.dataType == DT_STRING) {
    auto* b = corekit::farResolve(place.address, sizeof(MRSTRING));
    if (!b) return false;
    const auto* s = reinterpret_cast<const MRSTRING*>(b);
    value = engineToConsole(std::string_view(s->chars(), size_t(s->length())));
    return true;
  }
  if (place.dataType == DT_FIXSTRING) {
    auto* b = corekit::farResolve(place.address, place.size);
    if (!b) return false;
    value = engineToConsole(std::string_view(reinterpret_cast<const char*>(b), place.size));
    return true;
  }
  return false;
}

int storeNumber(const ValuePlace& place, double value) {
  if (place.isArray || place.typeSerial != 0) return ERR_TYPE_MISMATCH;
  // NaN would pass the range tests below, since each comparison with it is false.
  if (!std::isfinite(value)) return ERR_OVERFLOW;
  // Rounding before the range test accepts values that round back into range: with a highest
  // INTEGER of 32767, 32767.4 is stored as 32767. In the default rounding mode halves go to the
  // even neighbour, so 2.5 becomes 2.
  double rounded = std::nearbyint(value);
  switch (place.dataType) {
    case DT_INTEGER:
      if (rounded < INTEGER_LOWEST || rounded > INTEGER_HIGHEST) return ERR_OVERFLOW;
      if (auto* b = corekit::farResolve(place.address, 2))
        return store<int16_t>(b, int16_t(rounded)), 0;
      return ERR_BAD_POINTER;
    case DT_LONG:
      if (rounded < LONG_LOWEST || rounded > LONG_HIGHEST) return ERR_OVERFLOW;
      if (auto* b = corekit::farResolve(place.address, 4))
        return store<int32_t>(b, int32_t(rounded)), 0;
      return ERR_BAD_POINTER;
    case DT_SINGLE:
    case DT_DOUBLE:
      // Stored unrounded, and for SINGLE as a full double too, as numberAt reads it.
      if (auto* b = corekit::farResolve(place.address, 8)) return store<double>(b, value), 0;
      return ERR_BAD_POINTER;
  }
  return ERR_TYPE_MISMATCH;
}

int storeText(const ValuePlace& place, std::string_view engineText) {
  if (place.isArray || place.typeSerial != 0 ||
      (place.dataType != DT_STRING && place.dataType != DT_FIXSTRING))
    return ERR_TYPE_MISMATCH;
  // The limit applies before any cut, so overlong text is refused even for a fixed-length string
  // that would keep only its beginning. The cast to short below relies on it.
  if (engineText.size() > MRSTRING::MAXLEN) return ERR_OVERFLOW;
  if (place.dataType == DT_FIXSTRING) {
    unsigned char* b = corekit::farResolve(place.address, place.size);
    if (!b) return ERR_BAD_POINTER;
    // With a size of 5, "AB" becomes AB and three blanks, and "ABCDEF" is cut to ABCDE.
    std::memset(b, ' ', place.size);
    std::memcpy(b, engineText.data(), std::min<size_t>(engineText.size(), place.size));
    return 0;
  }
  auto* b = corekit::farResolve(place.address, sizeof(MRSTRING));
  if (!b) return ERR_BAD_POINTER;
  auto* s = reinterpret_cast<MRSTRING*>(b);
  // For empty text nothing is copied afterwards, and the string stays as DELETE leaves it.
  s->DELETE();
  if (!engineText.empty()) s->COPYNATIVE(engineText.data(), short(engineText.size()));
  return 0;
}

bool assignValue(const ValuePlace& place, const std::string& value, std::string& problem) {
  if (place.isArray || place.typeSerial != 0)
    return problem = "only a number or a string can be set", false;
  // Trimming lets the quote test see the first and last real characters and keeps trailing blanks
  // from failing the number test. Blanks inside the quotes stay.
  std::string v = value;
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.erase(0, 1);
  if (place.dataType == DT_STRING || place.dataType == DT_FIXSTRING) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
      return problem = "a string value is written in double quotes", false;
    std::string text;
    // Runs strictly between the outer quotes; i + 2 < v.size() keeps the closing quote from being
    // taken as half of a pair. "a""b" gives a"b, and a single inner quote is kept as it is.
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      if (v[i] == '"' && i + 2 < v.size() && v[i + 1] == '"') ++i;  // "" stands for "
      text += v[i];
    }
    corekit::CoreString engine;
    // Text that cannot be converted to the engine's character set is stored as typed.
    if (!corekit::consoleTextToSystem(text, engine)) engine.assign(text);
    int code = storeText(place, std::string_view(engine.chars(), engine.length()));
    if (code == ERR_OVERFLOW) return problem = "the string is too long", false;
    if (code != 0) return problem = "the variable has no storage", false;
    return true;
  }
  char* end = nullptr;
  double n = std::strtod(v.c_str(), &end);
  // *end must be the terminator, so "12x" is refused. Empty text needs its own test, since strtod
  // consumes nothing there and *end is 0 as well.
  if (v.empty() || *end != 0 || !std::isfinite(n)) return problem = "a number expected", false;
  switch (storeNumber(place, n)) {
    case 0:
      return true;
    case ERR_OVERFLOW:
      // n is already known to be finite, so an overflow can only come from the INTEGER or LONG
      // range, and two messages are enough.
      return problem = place.dataType == DT_INTEGER ? "out of the INTEGER range"
                                                    : "out of the LONG range",
             false;
    case ERR_BAD_POINTER:
      return true;  // as before: a place without storage was found not to be one
  }
  return problem = "this kind of variable cannot be set", false;
}

}  // namespace mirel::host
