// Every error code of the system with its German message text: run-time
// errors (trappable by ON ERROR), loader and link errors, fatal machine
// errors, compiler errors and compiler warnings. This list is the only place
// a code is defined; the enums of the machine, the compiler and the run time
// and the message table are all made from it.
//
// The entries are in the order of the message lookup list.
//
// X(NAME, CODE, LISTING, TEXT): LISTING is LISTED when the code is in the
// message lookup list (it gets TEXT), UNLISTED when its text exists as a
// resource but the lookup gives the generic "Fehler <code>" instead. TEXT is
// Windows-1252 bytes; "%s" marks where the message argument goes.
#pragma once
#include <cstdint>

// clang-format off
#define MIREL_ERROR_CODES(X) \
  X(ERR_SYNTAX, 2, LISTED, "Syntaxfehler") \
  X(ERR_RETURN_WITHOUT_GOSUB, 3, LISTED, "RETURN ohne GOSUB") \
  X(ERR_READ_WITHOUT_DATA, 4, LISTED, "READ ohne DATA") \
  X(ERR_ILLEGAL_CALL, 5, LISTED, "Fehler bei Funktionsaufruf") \
  X(ERR_OVERFLOW, 6, LISTED, "Arithmetischer \xDC" "berlauf") \
  X(ERR_ALREADY_DIMENSIONED, 8, LISTED, "Array bereits dimensioniert") \
  X(ERR_BAD_INDEX, 9, LISTED, "Ung\xFCltiger Index") \
  X(ERR_NO_ARRAY, 10, LISTED, "Array nicht dimensioniert") \
  X(ERR_DIVISION_BY_ZERO, 11, LISTED, "Division durch 0") \
  X(ERR_TYPE_MISMATCH, 13, LISTED, "Ung\xFCltiger Datentyp") \
  X(ERR_NO_RESUME, 19, LISTED, "Kein RESUME")  /* our own text: none came with the code */ \
  X(ERR_RESUME_WITHOUT_ERROR, 20, LISTED, "RESUME ohne Fehler") \
  X(ERR_DEVICE_FAULT, 25, UNLISTED, "Ger\xE4tefehler") \
  X(ERR_OUT_OF_PAPER, 27, UNLISTED, "Papierende") \
  X(ERR_CASE_ELSE_EXPECTED, 39, LISTED, "CASE ELSE erwartet")  /* our own text: none came with the code */ \
  X(ERR_BAD_CHANNEL, 52, LISTED, "Ung\xFCltige Kanalnummer") \
  X(ERR_FILE_NOT_FOUND, 53, LISTED, "Datei %s konnte nicht ge\xF6" "ffnet werden") \
  X(ERR_BAD_FILE_MODE, 54, LISTED, "Ung\xFCltiger Dateizugriff") \
  X(ERR_FILE_ALREADY_OPEN, 55, LISTED, "Datei bereits offen") \
  X(ERR_IO_ERROR, 57, LISTED, "E/A-Fehler") \
  X(ERR_FILE_EXISTS, 58, LISTED, "Name bereits vergeben") \
  X(ERR_DISK_FULL, 61, LISTED, "Platte voll") \
  X(ERR_END_OF_FILE, 62, LISTED, "Dateiende erreicht") \
  X(ERR_TOO_MANY_FILES, 67, LISTED, "Zu viele offene Dateien") \
  X(ERR_ACCESS_DENIED, 70, LISTED, "Zugriff verweigert") \
  X(ERR_DRIVE_NOT_READY, 71, LISTED, "Laufwerk nicht bereit")  /* our own text: none came with the code */ \
  X(ERR_NOT_IMPLEMENTED, 73, LISTED, "Nicht implementiert") \
  X(ERR_RENAME_ACROSS_DISKS, 74, UNLISTED, "RENAME auf zwei Platten") \
  X(ERR_PATH_ACCESS, 75, UNLISTED, "Dateizugriffsfehler") \
  X(ERR_PATH_NOT_FOUND, 76, LISTED, "Pfad nicht gefunden") \
  X(ERR_NO_TIMERS, 100, LISTED, "Keine Zeitgeber verf\xFCgbar") \
  X(ERR_BAD_POINTER, 101, LISTED, "Ung\xFCltiger Pointer") \
  X(ERR_NO_CONNECTION, 102, LISTED, "Keine Verbindung") \
  X(ERR_WRONG_CONNECTION, 103, LISTED, "Falsche Verbindung") \
  X(ERR_BAD_DATA, 104, LISTED, "Ung\xFCltige Daten") \
  X(ERR_NO_DIALOG, 105, LISTED, "Kein Dialog aktiv") \
  X(ERR_DIALOG_ACTIVE, 106, LISTED, "Dialog bereits aktiv") \
  X(ERR_CONTROL_NOT_ACTIVE, 107, LISTED, "Dialogelement nicht aktiv") \
  X(ERR_CONTROL_EVENT_UNSUPPORTED, 108, LISTED, "ON-Bedingung f\xFCr Dialogelement nicht unterst\xFCtzt") \
  X(ERR_NO_GROUP, 109, LISTED, "Keine Elementgruppe aktiv") \
  X(ERR_GROUP_ACTIVE, 110, LISTED, "Elementgruppe bereits aktiv") \
  X(ERR_NO_MENU, 111, LISTED, "Kein aktives Men\xFC") \
  X(ERR_MENU_ACTIVE, 112, LISTED, "Men\xFC bereits aktiv") \
  X(ERR_MODULE_NOT_IN_LIBRARY, 900, LISTED, "Modul %s nicht in Library") \
  X(ERR_PROCEDURE_NOT_FOUND, 901, LISTED, "Unterprogramm %s nicht gefunden") \
  X(ERR_HANDLER_NOT_FOUND, 902, LISTED, "ON...GOSUB-Handler %s nicht gefunden") \
  X(ERR_LIBRARY_NOT_FOUND, 903, LISTED, "Library %s nicht gefunden") \
  X(ERR_TOKEN_TABLE_OVERFLOW, 904, LISTED, "\xDC" "berlauf der Tokentabelle") \
  X(ERR_FILE_TOO_OLD, 905, LISTED, "Bin\xE4rdatei ist zu alt") \
  X(ERR_ZONE_MISMATCH, 906, LISTED, "COMMON-Zone %s bereits anders deklariert") \
  X(ERR_BAD_MODULE, 907, LISTED, "Fehler in Bin\xE4rdatei") \
  X(ERR_STACK_OVERFLOW, 990, LISTED, "Stack-\xDC" "berlauf") \
  X(ERR_OUT_OF_MEMORY, 991, LISTED, "Zu wenig Hauptspeicher") \
  X(ERR_INTERNAL, 992, LISTED, "Interner Fehler") \
  X(ERR_UNDEFINED_OBJECT, 993, LISTED, "Undefiniertes Objekt") \
  X(ERR_UNKNOWN_LINK, 994, LISTED, "Dynamischer Link %s unbekannt") \
  /* 113 follows the fatal errors: the lookup list has it in this place */ \
  X(ERR_TOO_MANY_CONTROLS, 113, LISTED, "Mehr als 254 Dialogelemente") \
  X(ERR_NAME_EXPECTED, 1001, LISTED, "Name erwartet") \
  X(ERR_PARENTHESES, 1002, LISTED, "Fehler in Klammerung") \
  X(ERR_DIMENSIONS_EXPECTED, 1003, LISTED, "Dimensionsangabe erwartet") \
  X(ERR_EXPECTED, 1004, LISTED, "'%s' erwartet") \
  X(ERR_DECLARED_OTHERWISE, 1005, LISTED, "Variable %s anders deklariert") \
  X(ERR_TOO_MANY_DIMENSIONS, 1006, LISTED, "Zu viele Dimensionen") \
  X(ERR_TOO_MANY_PARAMETERS, 1007, LISTED, "Zu viele Parameter") \
  X(ERR_TOO_MANY_LABELS, 1008, UNLISTED, "Zu viele Labels") \
  X(ERR_FN_RESERVED, 1009, LISTED, "'FN' ist f\xFCr DEF FN-Funktionen reserviert") \
  X(ERR_FN_PREFIX_REQUIRED, 1010, LISTED, "Funktionsname mu\xDF mit 'FN' beginnen") \
  X(ERR_FIXED_STRING_NOT_ALLOWED, 1011, LISTED, "%s: String fester L\xE4nge unzul\xE4ssig") \
  X(ERR_NO_STRINGS_OR_ARRAYS, 1012, LISTED, "%s: Keine Strings variabler L\xE4nge oder Arrays") \
  X(ERR_BAD_COMMON_NAME, 1013, LISTED, "Ung\xFCltiger COMMON-Blockname") \
  X(ERR_NOT_AT_PROGRAM_START, 1014, LISTED, "%s nicht am Programmanfang") \
  X(ERR_BLOCK_NESTING, 1015, LISTED, "Fehler in Blockschachtelung (%s)") \
  X(ERR_DECLARE_REQUIRED, 1016, LISTED, "DECLARE erforderlich: %s") \
  X(ERR_PROC_DECLARED_OTHERWISE, 1017, LISTED, "Unterprogramm %s anders deklariert") \
  X(ERR_COMPILER_INTERNAL, 1018, LISTED, "Interner Fehler (%s)") \
  X(ERR_LABEL_DEFINED, 1019, LISTED, "Label %s bereits definiert") \
  X(ERR_UNKNOWN_MEMBER, 1020, LISTED, "Strukturelement %s unbekannt") \
  X(ERR_ELSE_WITHOUT_IF, 1021, LISTED, "ELSE/ELSEIF ohne IF") \
  X(ERR_NUMERIC_CONSTANT_EXPECTED, 1022, LISTED, "Numerische Konstante erwartet") \
  X(ERR_VARIABLE_EXPECTED, 1023, LISTED, "Variable erwartet") \
  X(ERR_BAD_EXIT, 1024, LISTED, "Ung\xFCltige EXIT-Anweisung") \
  X(ERR_PARAMETER_LIST, 1025, LISTED, "Fehler in Parameterliste (%s)") \
  X(ERR_PROC_DEFINED, 1026, LISTED, "Unterprogramm %s bereits definiert") \
  X(ERR_PROC_IS_NATIVE, 1027, LISTED, "Unterprogramm %s ist als C oder PASCAL deklariert") \
  X(ERR_EVENT_PARAMETER_LIST, 1028, LISTED, "Fehler in Parameterliste (ON %s GOSUB)") \
  X(ERR_NOT_IN_PROCEDURE, 1029, LISTED, "Anweisung %s in Unterprogramm unzul\xE4ssig") \
  X(ERR_NOT_IN_MAIN, 1030, LISTED, "Anweisung %s in Hauptprogram unzul\xE4ssig") \
  X(ERR_ONLY_AS_IN_TYPE, 1031, LISTED, "Nur AS in TYPE zul\xE4ssig") \
  X(ERR_BAD_NUMBER_CHAR, 1032, LISTED, "Unzul\xE4ssiges Zeichen in Zahl") \
  X(ERR_INTEGER_EXPECTED, 1033, LISTED, "Integerzahl erwartet") \
  X(ERR_BAD_SYMBOL, 1034, LISTED, "Symbol unzul\xE4ssig: '%s'") \
  X(ERR_BAD_CONSTANT, 1035, LISTED, "Ung\xFCltiger Konstanten-Ausdruck") \
  X(ERR_LABEL_UNDEFINED, 1036, LISTED, "Label %s nicht definiert") \
  X(ERR_LABEL_EXPECTED, 1038, LISTED, "Label erwartet") \
  X(ERR_BAD_INDEX_RANGE, 1039, LISTED, "Ung\xFCltiger Indexbereich") \
  X(ERR_STRING_EXPECTED, 1040, LISTED, "Stringausdruck erwartet") \
  X(ERR_PARAMETER_DECLARED_OTHERWISE, 1041, LISTED, "Parameter %s anders deklariert") \
  X(ERR_RECORD_TOO_BIG, 1043, LISTED, "Struktur %s ist > 64 KBytes") \
  X(ERR_RECORD_NAME, 1044, LISTED, "Strukturname unzul\xE4ssig") \
  X(ERR_WRONG_DIMENSIONS, 1045, LISTED, "Falsche Anzahl Dimensionen") \
  X(ERR_BAD_OPERATOR, 1046, LISTED, "Unzul\xE4ssiger Operator '%s'") \
  X(ERR_BAD_OPTION, 1047, LISTED, "Option falsch oder unbekannt: %s") \
  X(ERR_NO_RECORD, 1048, LISTED, "Keine Struktur") \
  X(ERR_SYMBOL_DEFINED, 1049, LISTED, "Symbol %s bereits definiert") \
  X(ERR_TOO_MANY_PROCEDURES, 1050, LISTED, "Zu viele Unterprogramme") \
  X(ERR_POINTER_TO_TYPE_ONLY, 1051, LISTED, "Nur Pointer auf TYPE-Variable zugelassen") \
  X(ERR_PROGRAM_TOO_BIG, 1052, LISTED, "Programm wird > 64 K") \
  X(ERR_TOO_MANY_ZONES, 1053, LISTED, "Zu viele COMMON-Zonen") \
  X(ERR_NO_SOURCE, 1054, LISTED, "Keine Quelldatei angegeben") \
  X(ERR_SEVERAL_SOURCES, 1055, LISTED, "Mehr als eine Quelldatei angegeben") \
  X(ERR_MEMBER_PRIVATE, 1060, LISTED, "Element %s ist PRIVATE") \
  X(ERR_MEMBER_PROTECTED, 1061, LISTED, "Element %s ist PROTECTED") \
  X(ERR_UNKNOWN_BASE_CLASS, 1062, LISTED, "Basisklasse %s unbekannt") \
  X(ERR_DESTRUCTOR_PARAMETERS, 1063, LISTED, "Parameter bei Destruktor nicht gestattet") \
  X(ERR_NOT_A_CLASS, 1064, LISTED, "%s ist keine Klasse") \
  X(ERR_POINTER_IN_COMMON, 1065, LISTED, "Pointer in COMMON-Zone unzul\xE4ssig: %s") \
  X(ERR_DESTRUCTOR_IN_COMMON, 1066, LISTED, "Destruktor in COMMON-Zone unzul\xE4ssig: %s") \
  X(ERR_PASCAL_VIRTUAL, 1067, LISTED, "PASCAL bei virtueller Methode %s unzul\xE4ssig") \
  X(ERR_NOT_DERIVED, 1068, LISTED, "Klasse %s ist keine abgeleitete Klasse") \
  X(ERR_CONSTRUCTOR_CALL, 1070, LISTED, "Direkter Aufruf eines Konstruktors unzul\xE4ssig") \
  X(ERR_DESTRUCTOR_CALL, 1071, LISTED, "Direkter Aufruf eines Destruktors unzul\xE4ssig") \
  X(ERR_BASE_CONSTRUCTOR_NOT_CALLED, 1072, LISTED, "Konstruktor der Basisklasse nicht aufgerufen") \
  X(ERR_CONSTRUCTOR_NOT_CALLED, 1073, LISTED, "Konstruktor von %s nicht aufgerufen") \
  X(WARN_LINE_TOO_LONG, 2000, LISTED, "Zeile zu lang, wird abgeschnitten") \
  X(WARN_NAME_TOO_LONG, 2001, LISTED, "Name zu lang, wird abgeschnitten") \
  X(WARN_UNDEFINED_VARIABLE, 2002, LISTED, "Undefinierte Variable: %s") \
  X(WARN_CONSTANT_REDEFINED, 2003, LISTED, "Konstante %s neu definiert") \
  X(WARN_SINGLE_AS_DOUBLE, 2004, LISTED, "SINGLE wird als DOUBLE verwendet") \
  X(WARN_CHARACTER_REPLACED, 2005, LISTED, "Zeichen ohne Entsprechung im Zeichensatz durch ? ersetzt")  /* our own addition */

// clang-format on

namespace mirel {

enum ErrorCode : int16_t {
  ERR_NONE = 0,  // no error
#define MIREL_ERROR_ENUM(name, code, listing, text) name = code,
  MIREL_ERROR_CODES(MIREL_ERROR_ENUM)
#undef MIREL_ERROR_ENUM
  // Not an error: the machine's normal stop request. It has no text.
  ERR_STOP = 9999,
};

// Codes from here on end the program; ON ERROR never traps them.
constexpr int16_t FIRST_FATAL_ERROR = ERR_STACK_OVERFLOW;
// Codes from here on are compiler warnings, filtered by the warning level.
constexpr int16_t FIRST_WARNING = WARN_LINE_TOO_LONG;

}  // namespace mirel
