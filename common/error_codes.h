// Every error code of the system with its German message text and its
// English one: run-time errors (trappable by ON ERROR), loader and link
// errors, fatal machine errors, compiler errors, compiler warnings, and the
// notes the compiler attaches to a diagnostic. This list is the only place a
// code is defined; the enums of the machine, the compiler and the run time
// and both message catalogues are all made from it.
//
// The entries are in the order of the message lookup list.
//
// X(NAME, CODE, LISTING, TEXT, ENGLISH): LISTING is LISTED when the code is
// in the message lookup list (it gets TEXT, or ENGLISH in English), UNLISTED
// when its text exists as a resource but the lookup gives the generic
// "Fehler <code>" ("Error <code>") instead. TEXT is Windows-1252 bytes,
// ENGLISH plain ASCII; "%s" marks where the message argument goes.
#pragma once
#include <cstdint>

// clang-format off
#define MIREL_ERROR_CODES(X) \
  X(ERR_SYNTAX, 2, LISTED, "Syntaxfehler", "Syntax error") \
  X(ERR_RETURN_WITHOUT_GOSUB, 3, LISTED, "RETURN ohne GOSUB", "RETURN without GOSUB") \
  X(ERR_READ_WITHOUT_DATA, 4, LISTED, "READ ohne DATA", "READ without DATA") \
  X(ERR_ILLEGAL_CALL, 5, LISTED, "Fehler bei Funktionsaufruf", "Illegal function call") \
  X(ERR_OVERFLOW, 6, LISTED, "Arithmetischer \xDC" "berlauf", "Overflow") \
  X(ERR_ALREADY_DIMENSIONED, 8, LISTED, "Array bereits dimensioniert", "Array already dimensioned") \
  X(ERR_BAD_INDEX, 9, LISTED, "Ung\xFCltiger Index", "Subscript out of range") \
  X(ERR_NO_ARRAY, 10, LISTED, "Array nicht dimensioniert", "Array not dimensioned") \
  X(ERR_DIVISION_BY_ZERO, 11, LISTED, "Division durch 0", "Division by zero") \
  X(ERR_TYPE_MISMATCH, 13, LISTED, "Ung\xFCltiger Datentyp", "Type mismatch") \
  X(ERR_NO_RESUME, 19, LISTED, "Kein RESUME", "No RESUME")  /* our own text: none came with the code */ \
  X(ERR_RESUME_WITHOUT_ERROR, 20, LISTED, "RESUME ohne Fehler", "RESUME without error") \
  X(ERR_DEVICE_FAULT, 25, UNLISTED, "Ger\xE4tefehler", "Device fault") \
  X(ERR_OUT_OF_PAPER, 27, UNLISTED, "Papierende", "Out of paper") \
  X(ERR_CASE_ELSE_EXPECTED, 39, LISTED, "CASE ELSE erwartet", "CASE ELSE expected")  /* our own text: none came with the code */ \
  X(ERR_BAD_CHANNEL, 52, LISTED, "Ung\xFCltige Kanalnummer", "Bad file number") \
  X(ERR_FILE_NOT_FOUND, 53, LISTED, "Datei %s konnte nicht ge\xF6" "ffnet werden", "File %s could not be opened") \
  X(ERR_BAD_FILE_MODE, 54, LISTED, "Ung\xFCltiger Dateizugriff", "Bad file mode") \
  X(ERR_FILE_ALREADY_OPEN, 55, LISTED, "Datei bereits offen", "File already open") \
  X(ERR_IO_ERROR, 57, LISTED, "E/A-Fehler", "Device I/O error") \
  X(ERR_FILE_EXISTS, 58, LISTED, "Name bereits vergeben", "File already exists") \
  X(ERR_DISK_FULL, 61, LISTED, "Platte voll", "Disk full") \
  X(ERR_END_OF_FILE, 62, LISTED, "Dateiende erreicht", "Input past end of file") \
  X(ERR_TOO_MANY_FILES, 67, LISTED, "Zu viele offene Dateien", "Too many files") \
  X(ERR_ACCESS_DENIED, 70, LISTED, "Zugriff verweigert", "Permission denied") \
  X(ERR_DRIVE_NOT_READY, 71, LISTED, "Laufwerk nicht bereit", "Disk not ready")  /* our own text: none came with the code */ \
  X(ERR_NOT_IMPLEMENTED, 73, LISTED, "Nicht implementiert", "Feature unavailable") \
  X(ERR_RENAME_ACROSS_DISKS, 74, UNLISTED, "RENAME auf zwei Platten", "Rename across disks") \
  X(ERR_PATH_ACCESS, 75, UNLISTED, "Dateizugriffsfehler", "Path/File access error") \
  X(ERR_PATH_NOT_FOUND, 76, LISTED, "Pfad nicht gefunden", "Path not found") \
  X(ERR_NO_TIMERS, 100, LISTED, "Keine Zeitgeber verf\xFCgbar", "No timers available") \
  X(ERR_BAD_POINTER, 101, LISTED, "Ung\xFCltiger Pointer", "Invalid pointer") \
  X(ERR_NO_CONNECTION, 102, LISTED, "Keine Verbindung", "No connection") \
  X(ERR_WRONG_CONNECTION, 103, LISTED, "Falsche Verbindung", "Wrong connection") \
  X(ERR_BAD_DATA, 104, LISTED, "Ung\xFCltige Daten", "Invalid data") \
  X(ERR_NO_DIALOG, 105, LISTED, "Kein Dialog aktiv", "No dialog active") \
  X(ERR_DIALOG_ACTIVE, 106, LISTED, "Dialog bereits aktiv", "Dialog already active") \
  X(ERR_CONTROL_NOT_ACTIVE, 107, LISTED, "Dialogelement nicht aktiv", "Dialog control not active") \
  X(ERR_CONTROL_EVENT_UNSUPPORTED, 108, LISTED, "ON-Bedingung f\xFCr Dialogelement nicht unterst\xFCtzt", "ON condition not supported for this dialog control") \
  X(ERR_NO_GROUP, 109, LISTED, "Keine Elementgruppe aktiv", "No control group active") \
  X(ERR_GROUP_ACTIVE, 110, LISTED, "Elementgruppe bereits aktiv", "Control group already active") \
  X(ERR_NO_MENU, 111, LISTED, "Kein aktives Men\xFC", "No active menu") \
  X(ERR_MENU_ACTIVE, 112, LISTED, "Men\xFC bereits aktiv", "Menu already active") \
  X(ERR_MODULE_NOT_IN_LIBRARY, 900, LISTED, "Modul %s nicht in Library", "Module %s not in library") \
  X(ERR_PROCEDURE_NOT_FOUND, 901, LISTED, "Unterprogramm %s nicht gefunden", "Procedure %s not found") \
  X(ERR_HANDLER_NOT_FOUND, 902, LISTED, "ON...GOSUB-Handler %s nicht gefunden", "ON...GOSUB handler %s not found") \
  X(ERR_LIBRARY_NOT_FOUND, 903, LISTED, "Library %s nicht gefunden", "Library %s not found") \
  X(ERR_TOKEN_TABLE_OVERFLOW, 904, LISTED, "\xDC" "berlauf der Tokentabelle", "Token table overflow") \
  X(ERR_FILE_TOO_OLD, 905, LISTED, "Bin\xE4rdatei ist zu alt", "Module file is too old") \
  X(ERR_ZONE_MISMATCH, 906, LISTED, "COMMON-Zone %s bereits anders deklariert", "COMMON zone %s already declared differently") \
  X(ERR_BAD_MODULE, 907, LISTED, "Fehler in Bin\xE4rdatei", "Error in module file") \
  X(ERR_STACK_OVERFLOW, 990, LISTED, "Stack-\xDC" "berlauf", "Stack overflow") \
  X(ERR_OUT_OF_MEMORY, 991, LISTED, "Zu wenig Hauptspeicher", "Out of memory") \
  X(ERR_INTERNAL, 992, LISTED, "Interner Fehler", "Internal error") \
  X(ERR_UNDEFINED_OBJECT, 993, LISTED, "Undefiniertes Objekt", "Undefined object") \
  X(ERR_UNKNOWN_LINK, 994, LISTED, "Dynamischer Link %s unbekannt", "Dynamic link %s unknown") \
  /* 113 follows the fatal errors: the lookup list has it in this place */ \
  X(ERR_TOO_MANY_CONTROLS, 113, LISTED, "Mehr als 254 Dialogelemente", "More than 254 dialog controls") \
  X(ERR_NAME_EXPECTED, 1001, LISTED, "Name erwartet", "Name expected") \
  X(ERR_PARENTHESES, 1002, LISTED, "Fehler in Klammerung", "Error in parentheses") \
  X(ERR_DIMENSIONS_EXPECTED, 1003, LISTED, "Dimensionsangabe erwartet", "Dimensions expected") \
  X(ERR_EXPECTED, 1004, LISTED, "'%s' erwartet", "'%s' expected") \
  X(ERR_DECLARED_OTHERWISE, 1005, LISTED, "Variable %s anders deklariert", "Variable %s declared differently") \
  X(ERR_TOO_MANY_DIMENSIONS, 1006, LISTED, "Zu viele Dimensionen", "Too many dimensions") \
  X(ERR_TOO_MANY_PARAMETERS, 1007, LISTED, "Zu viele Parameter", "Too many parameters") \
  X(ERR_TOO_MANY_LABELS, 1008, UNLISTED, "Zu viele Labels", "Too many labels") \
  X(ERR_FN_RESERVED, 1009, LISTED, "'FN' ist f\xFCr DEF FN-Funktionen reserviert", "'FN' is reserved for DEF FN functions") \
  X(ERR_FN_PREFIX_REQUIRED, 1010, LISTED, "Funktionsname mu\xDF mit 'FN' beginnen", "Function name must begin with 'FN'") \
  X(ERR_FIXED_STRING_NOT_ALLOWED, 1011, LISTED, "%s: String fester L\xE4nge unzul\xE4ssig", "%s: fixed-length string not allowed") \
  X(ERR_NO_STRINGS_OR_ARRAYS, 1012, LISTED, "%s: Keine Strings variabler L\xE4nge oder Arrays", "%s: no variable-length strings or arrays") \
  X(ERR_BAD_COMMON_NAME, 1013, LISTED, "Ung\xFCltiger COMMON-Blockname", "Invalid COMMON block name") \
  X(ERR_NOT_AT_PROGRAM_START, 1014, LISTED, "%s nicht am Programmanfang", "%s not at the start of the program") \
  X(ERR_BLOCK_NESTING, 1015, LISTED, "Fehler in Blockschachtelung (%s)", "Error in block nesting (%s)") \
  X(ERR_DECLARE_REQUIRED, 1016, LISTED, "DECLARE erforderlich: %s", "DECLARE required: %s") \
  X(ERR_PROC_DECLARED_OTHERWISE, 1017, LISTED, "Unterprogramm %s anders deklariert", "Procedure %s declared differently") \
  X(ERR_COMPILER_INTERNAL, 1018, LISTED, "Interner Fehler (%s)", "Internal error (%s)") \
  X(ERR_LABEL_DEFINED, 1019, LISTED, "Label %s bereits definiert", "Label %s already defined") \
  X(ERR_UNKNOWN_MEMBER, 1020, LISTED, "Strukturelement %s unbekannt", "Record element %s unknown") \
  X(ERR_ELSE_WITHOUT_IF, 1021, LISTED, "ELSE/ELSEIF ohne IF", "ELSE/ELSEIF without IF") \
  X(ERR_NUMERIC_CONSTANT_EXPECTED, 1022, LISTED, "Numerische Konstante erwartet", "Numeric constant expected") \
  X(ERR_VARIABLE_EXPECTED, 1023, LISTED, "Variable erwartet", "Variable expected") \
  X(ERR_BAD_EXIT, 1024, LISTED, "Ung\xFCltige EXIT-Anweisung", "Invalid EXIT statement") \
  X(ERR_PARAMETER_LIST, 1025, LISTED, "Fehler in Parameterliste (%s)", "Error in parameter list (%s)") \
  X(ERR_PROC_DEFINED, 1026, LISTED, "Unterprogramm %s bereits definiert", "Procedure %s already defined") \
  X(ERR_PROC_IS_NATIVE, 1027, LISTED, "Unterprogramm %s ist als C oder PASCAL deklariert", "Procedure %s is declared as C or PASCAL") \
  X(ERR_EVENT_PARAMETER_LIST, 1028, LISTED, "Fehler in Parameterliste (ON %s GOSUB)", "Error in parameter list (ON %s GOSUB)") \
  X(ERR_NOT_IN_PROCEDURE, 1029, LISTED, "Anweisung %s in Unterprogramm unzul\xE4ssig", "Statement %s not allowed in a procedure") \
  X(ERR_NOT_IN_MAIN, 1030, LISTED, "Anweisung %s in Hauptprogram unzul\xE4ssig", "Statement %s not allowed in the main program") \
  X(ERR_ONLY_AS_IN_TYPE, 1031, LISTED, "Nur AS in TYPE zul\xE4ssig", "Only AS allowed in TYPE") \
  X(ERR_BAD_NUMBER_CHAR, 1032, LISTED, "Unzul\xE4ssiges Zeichen in Zahl", "Invalid character in number") \
  X(ERR_INTEGER_EXPECTED, 1033, LISTED, "Integerzahl erwartet", "Integer expected") \
  X(ERR_BAD_SYMBOL, 1034, LISTED, "Symbol unzul\xE4ssig: '%s'", "Symbol not allowed: '%s'") \
  X(ERR_BAD_CONSTANT, 1035, LISTED, "Ung\xFCltiger Konstanten-Ausdruck", "Invalid constant expression") \
  X(ERR_LABEL_UNDEFINED, 1036, LISTED, "Label %s nicht definiert", "Label %s not defined") \
  X(ERR_LABEL_EXPECTED, 1038, LISTED, "Label erwartet", "Label expected") \
  X(ERR_BAD_INDEX_RANGE, 1039, LISTED, "Ung\xFCltiger Indexbereich", "Invalid subscript range") \
  X(ERR_STRING_EXPECTED, 1040, LISTED, "Stringausdruck erwartet", "String expression expected") \
  X(ERR_PARAMETER_DECLARED_OTHERWISE, 1041, LISTED, "Parameter %s anders deklariert", "Parameter %s declared differently") \
  X(ERR_RECORD_TOO_BIG, 1043, LISTED, "Struktur %s ist > 64 KBytes", "Record %s is > 64 KBytes") \
  X(ERR_RECORD_NAME, 1044, LISTED, "Strukturname unzul\xE4ssig", "Record name not allowed") \
  X(ERR_WRONG_DIMENSIONS, 1045, LISTED, "Falsche Anzahl Dimensionen", "Wrong number of dimensions") \
  X(ERR_BAD_OPERATOR, 1046, LISTED, "Unzul\xE4ssiger Operator '%s'", "Operator '%s' not allowed") \
  X(ERR_BAD_OPTION, 1047, LISTED, "Option falsch oder unbekannt: %s", "Option wrong or unknown: %s") \
  X(ERR_NO_RECORD, 1048, LISTED, "Keine Struktur", "Not a record") \
  X(ERR_SYMBOL_DEFINED, 1049, LISTED, "Symbol %s bereits definiert", "Symbol %s already defined") \
  X(ERR_TOO_MANY_PROCEDURES, 1050, LISTED, "Zu viele Unterprogramme", "Too many procedures") \
  X(ERR_POINTER_TO_TYPE_ONLY, 1051, LISTED, "Nur Pointer auf TYPE-Variable zugelassen", "Pointers only to TYPE variables allowed") \
  X(ERR_PROGRAM_TOO_BIG, 1052, LISTED, "Programm wird > 64 K", "Program becomes > 64 K") \
  X(ERR_TOO_MANY_ZONES, 1053, LISTED, "Zu viele COMMON-Zonen", "Too many COMMON zones") \
  X(ERR_NO_SOURCE, 1054, LISTED, "Keine Quelldatei angegeben", "No source file given") \
  X(ERR_SEVERAL_SOURCES, 1055, LISTED, "Mehr als eine Quelldatei angegeben", "More than one source file given") \
  X(ERR_MEMBER_PRIVATE, 1060, LISTED, "Element %s ist PRIVATE", "Element %s is PRIVATE") \
  X(ERR_MEMBER_PROTECTED, 1061, LISTED, "Element %s ist PROTECTED", "Element %s is PROTECTED") \
  X(ERR_UNKNOWN_BASE_CLASS, 1062, LISTED, "Basisklasse %s unbekannt", "Base class %s unknown") \
  X(ERR_DESTRUCTOR_PARAMETERS, 1063, LISTED, "Parameter bei Destruktor nicht gestattet", "Parameters not allowed for a destructor") \
  X(ERR_NOT_A_CLASS, 1064, LISTED, "%s ist keine Klasse", "%s is not a class") \
  X(ERR_POINTER_IN_COMMON, 1065, LISTED, "Pointer in COMMON-Zone unzul\xE4ssig: %s", "Pointer not allowed in COMMON zone: %s") \
  X(ERR_DESTRUCTOR_IN_COMMON, 1066, LISTED, "Destruktor in COMMON-Zone unzul\xE4ssig: %s", "Destructor not allowed in COMMON zone: %s") \
  X(ERR_PASCAL_VIRTUAL, 1067, LISTED, "PASCAL bei virtueller Methode %s unzul\xE4ssig", "PASCAL not allowed for virtual method %s") \
  X(ERR_NOT_DERIVED, 1068, LISTED, "Klasse %s ist keine abgeleitete Klasse", "Class %s is not a derived class") \
  X(ERR_CONSTRUCTOR_CALL, 1070, LISTED, "Direkter Aufruf eines Konstruktors unzul\xE4ssig", "Direct call of a constructor not allowed") \
  X(ERR_DESTRUCTOR_CALL, 1071, LISTED, "Direkter Aufruf eines Destruktors unzul\xE4ssig", "Direct call of a destructor not allowed") \
  X(ERR_BASE_CONSTRUCTOR_NOT_CALLED, 1072, LISTED, "Konstruktor der Basisklasse nicht aufgerufen", "Constructor of the base class not called") \
  X(ERR_CONSTRUCTOR_NOT_CALLED, 1073, LISTED, "Konstruktor von %s nicht aufgerufen", "Constructor of %s not called") \
  X(WARN_LINE_TOO_LONG, 2000, LISTED, "Zeile zu lang, wird abgeschnitten", "Line too long, truncated") \
  X(WARN_NAME_TOO_LONG, 2001, LISTED, "Name zu lang, wird abgeschnitten", "Name too long, truncated") \
  X(WARN_UNDEFINED_VARIABLE, 2002, LISTED, "Undefinierte Variable: %s", "Undefined variable: %s") \
  X(WARN_CONSTANT_REDEFINED, 2003, LISTED, "Konstante %s neu definiert", "Constant %s redefined") \
  X(WARN_SINGLE_AS_DOUBLE, 2004, LISTED, "SINGLE wird als DOUBLE verwendet", "SINGLE used as DOUBLE") \
  X(WARN_CHARACTER_REPLACED, 2005, LISTED, "Zeichen ohne Entsprechung im Zeichensatz durch ? ersetzt", "Character without an equivalent in the character set replaced by ?")  /* our own addition */ \
  /* The notes after a diagnostic: our own addition, never reported alone */ \
  X(NOTE_DID_YOU_MEAN, 3001, LISTED, "Meinten Sie %s?", "did you mean %s?") \
  X(NOTE_BLOCK_OPENED, 3002, LISTED, "%s wurde hier begonnen", "%s opened here") \
  X(NOTE_HOST_COMMAND_NAME, 3003, LISTED, "%s ist ein Hostbefehl und kann keine Variable sein", "%s is a host command and cannot be a variable") \
  X(NOTE_KEYWORD_NAME, 3004, LISTED, "%s ist ein Schl\xFCsselwort und kann keine Variable sein", "%s is a keyword and cannot be a variable") \
  X(NOTE_BUILTIN_NAME, 3005, LISTED, "%s ist eine eingebaute Funktion und kann keine Variable sein", "%s is a built-in function and cannot be a variable") \
  X(NOTE_HOST_CONSTANT_NAME, 3006, LISTED, "%s ist eine Hostkonstante und kann keine Variable sein", "%s is a host constant and cannot be a variable") \
  X(NOTE_LINE_ENDED, 3007, LISTED, "Die Zeile endete hier", "the line ended here")

// clang-format on

namespace mirel {

// Turns the one list of codes into compile-time constants, so that a name used in code and its
// message text come from the same entry. Every enumerator has an explicit value, so the order of
// the list has no effect here: ERR_TOO_MANY_CONTROLS stands after the fatal errors but is still
// 113, below FIRST_FATAL_ERROR (990). The three FIRST_ constants split the codes by plain
// comparison, so the number given to a new entry decides its class. ERR_STOP (9999) lies above all
// three limits, and a test by limits alone would count it as a note.
enum ErrorCode : int16_t {
  // Written by hand because it has no entry in the list, and so no message text. Being 0, it is
  // also what a zero-initialised ErrorCode holds, and it makes a plain test for nonzero mean that
  // some code is set. No list entry may take the code 0: it would compare equal to this one.
  ERR_NONE = 0,  // no error
// Keeps the first two of an entry's five arguments: X(ERR_OVERFLOW, 6, LISTED, ...) becomes
// "ERR_OVERFLOW = 6,". The other three vanish in the expansion, so LISTED and UNLISTED need no
// definition for this use. The parameter count must match the entries, and a new column in the
// list means a new parameter here. Commas inside a quoted text do not split an argument, and
// neighbouring literals such as "\xDC" "berlauf" count as one; they are written apart because the
// hex escape would otherwise take in the letters "be" as further digits.
#define MIREL_ERROR_ENUM(name, code, listing, text, english) name = code,
  // No comma or semicolon follows, since each entry brings its own comma, the last one included,
  // which lets ERR_STOP come next. UNLISTED entries become enumerators too: ERR_DEVICE_FAULT is 25
  // here although the lookup gives it only the generic text. The compiler rejects a repeated name
  // and a code outside the int16_t range (above 32767), but accepts two names with the same code,
  // so uniqueness of the numbers has to be kept by hand. The list is one logical line joined by
  // backslashes: a remark inside it must use the block form, as a double-slash comment would
  // swallow every entry after it.
  MIREL_ERROR_CODES(MIREL_ERROR_ENUM)
#undef MIREL_ERROR_ENUM
  // Not an error: the machine's normal stop request. It has no text.
  ERR_STOP = 9999,
};

// Codes from here on end the program; ON ERROR never traps them.
constexpr int16_t FIRST_FATAL_ERROR = ERR_STACK_OVERFLOW;
// Codes from here on are compiler warnings, filtered by the warning level.
constexpr int16_t FIRST_WARNING = WARN_LINE_TOO_LONG;
// Codes from here on are notes: they only follow a diagnostic.
constexpr int16_t FIRST_NOTE = NOTE_DID_YOU_MEAN;

}  // namespace mirel
