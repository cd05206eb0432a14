// The run time's string resources and the lookup list of the message codes.
#include "runtime/messages/message_texts.h"

#include <iterator>

#include "platform/resource_strings.h"

namespace mirel::messages {

namespace {

// Windows-1252 bytes: \xC4 \xE4 \xD6 \xF6 \xDC \xFC are the umlauts, \xDF is sharp s.
// A string break follows an escape wherever a hex digit comes next.
// clang-format off
const corekit::ResourceString RESOURCES[] = {
    {RES_INPUT_REPEAT, "Eingabe fehlerhaft. Bitte wiederholen!"},
    {RES_INPUT_PROMPT, "Bitte Daten eingeben:"},
    {RES_GENERIC_ERROR, "Fehler "},
    // Run-time errors, trappable by ON ERROR.
    {MESSAGE_BASE + 2, "Syntaxfehler"},
    {MESSAGE_BASE + 3, "RETURN ohne GOSUB"},
    {MESSAGE_BASE + 4, "READ ohne DATA"},
    {MESSAGE_BASE + 5, "Fehler bei Funktionsaufruf"},
    {MESSAGE_BASE + 6, "Arithmetischer \xDC" "berlauf"},
    {MESSAGE_BASE + 8, "Array bereits dimensioniert"},
    {MESSAGE_BASE + 9, "Ung\xFCltiger Index"},
    {MESSAGE_BASE + 10, "Array nicht dimensioniert"},
    {MESSAGE_BASE + 11, "Division durch 0"},
    {MESSAGE_BASE + 13, "Ung\xFCltiger Datentyp"},
    {MESSAGE_BASE + 19, "Kein RESUME"},  // our own text: no resource came with it
    {MESSAGE_BASE + 20, "RESUME ohne Fehler"},
    {MESSAGE_BASE + 25, "Ger\xE4tefehler"},
    {MESSAGE_BASE + 27, "Papierende"},
    {MESSAGE_BASE + 39, "CASE ELSE erwartet"},  // our own text: no resource came with it
    {MESSAGE_BASE + 52, "Ung\xFCltige Kanalnummer"},
    {MESSAGE_BASE + 53, "Datei %s konnte nicht ge\xF6" "ffnet werden"},
    {MESSAGE_BASE + 54, "Ung\xFCltiger Dateizugriff"},
    {MESSAGE_BASE + 55, "Datei bereits offen"},
    {MESSAGE_BASE + 57, "E/A-Fehler"},
    {MESSAGE_BASE + 58, "Name bereits vergeben"},
    {MESSAGE_BASE + 61, "Platte voll"},
    {MESSAGE_BASE + 62, "Dateiende erreicht"},
    {MESSAGE_BASE + 67, "Zu viele offene Dateien"},
    {MESSAGE_BASE + 70, "Zugriff verweigert"},
    {MESSAGE_BASE + 71, "Laufwerk nicht bereit"},  // our own text: no resource came with it
    {MESSAGE_BASE + 73, "Nicht implementiert"},
    {MESSAGE_BASE + 74, "RENAME auf zwei Platten"},
    {MESSAGE_BASE + 75, "Dateizugriffsfehler"},
    {MESSAGE_BASE + 76, "Pfad nicht gefunden"},
    {MESSAGE_BASE + 100, "Keine Zeitgeber verf\xFCgbar"},
    {MESSAGE_BASE + 101, "Ung\xFCltiger Pointer"},
    {MESSAGE_BASE + 102, "Keine Verbindung"},
    {MESSAGE_BASE + 103, "Falsche Verbindung"},
    {MESSAGE_BASE + 104, "Ung\xFCltige Daten"},
    {MESSAGE_BASE + 105, "Kein Dialog aktiv"},
    {MESSAGE_BASE + 106, "Dialog bereits aktiv"},
    {MESSAGE_BASE + 107, "Dialogelement nicht aktiv"},
    {MESSAGE_BASE + 108, "ON-Bedingung f\xFCr Dialogelement nicht unterst\xFCtzt"},
    {MESSAGE_BASE + 109, "Keine Elementgruppe aktiv"},
    {MESSAGE_BASE + 110, "Elementgruppe bereits aktiv"},
    {MESSAGE_BASE + 111, "Kein aktives Men\xFC"},
    {MESSAGE_BASE + 112, "Men\xFC bereits aktiv"},
    {MESSAGE_BASE + 113, "Mehr als 254 Dialogelemente"},
    // Loader and link errors of binary modules and libraries.
    {MESSAGE_BASE + 900, "Modul %s nicht in Library"},
    {MESSAGE_BASE + 901, "Unterprogramm %s nicht gefunden"},
    {MESSAGE_BASE + 902, "ON...GOSUB-Handler %s nicht gefunden"},
    {MESSAGE_BASE + 903, "Library %s nicht gefunden"},
    {MESSAGE_BASE + 904, "\xDC" "berlauf der Tokentabelle"},
    {MESSAGE_BASE + 905, "Bin\xE4rdatei ist zu alt"},
    {MESSAGE_BASE + 906, "COMMON-Zone %s bereits anders deklariert"},
    {MESSAGE_BASE + 907, "Fehler in Bin\xE4rdatei"},
    // Fatal run-time errors: they end the program.
    {MESSAGE_BASE + 990, "Stack-\xDC" "berlauf"},
    {MESSAGE_BASE + 991, "Zu wenig Hauptspeicher"},
    {MESSAGE_BASE + 992, "Interner Fehler"},
    {MESSAGE_BASE + 993, "Undefiniertes Objekt"},
    {MESSAGE_BASE + 994, "Dynamischer Link %s unbekannt"},
    // Compiler errors.
    {MESSAGE_BASE + 1001, "Name erwartet"},
    {MESSAGE_BASE + 1002, "Fehler in Klammerung"},
    {MESSAGE_BASE + 1003, "Dimensionsangabe erwartet"},
    {MESSAGE_BASE + 1004, "'%s' erwartet"},
    {MESSAGE_BASE + 1005, "Variable %s anders deklariert"},
    {MESSAGE_BASE + 1006, "Zu viele Dimensionen"},
    {MESSAGE_BASE + 1007, "Zu viele Parameter"},
    {MESSAGE_BASE + 1008, "Zu viele Labels"},
    {MESSAGE_BASE + 1009, "'FN' ist f\xFCr DEF FN-Funktionen reserviert"},
    {MESSAGE_BASE + 1010, "Funktionsname mu\xDF mit 'FN' beginnen"},
    {MESSAGE_BASE + 1011, "%s: String fester L\xE4nge unzul\xE4ssig"},
    {MESSAGE_BASE + 1012, "%s: Keine Strings variabler L\xE4nge oder Arrays"},
    {MESSAGE_BASE + 1013, "Ung\xFCltiger COMMON-Blockname"},
    {MESSAGE_BASE + 1014, "%s nicht am Programmanfang"},
    {MESSAGE_BASE + 1015, "Fehler in Blockschachtelung (%s)"},
    {MESSAGE_BASE + 1016, "DECLARE erforderlich: %s"},
    {MESSAGE_BASE + 1017, "Unterprogramm %s anders deklariert"},
    {MESSAGE_BASE + 1018, "Interner Fehler (%s)"},
    {MESSAGE_BASE + 1019, "Label %s bereits definiert"},
    {MESSAGE_BASE + 1020, "Strukturelement %s unbekannt"},
    {MESSAGE_BASE + 1021, "ELSE/ELSEIF ohne IF"},
    {MESSAGE_BASE + 1022, "Numerische Konstante erwartet"},
    {MESSAGE_BASE + 1023, "Variable erwartet"},
    {MESSAGE_BASE + 1024, "Ung\xFCltige EXIT-Anweisung"},
    {MESSAGE_BASE + 1025, "Fehler in Parameterliste (%s)"},
    {MESSAGE_BASE + 1026, "Unterprogramm %s bereits definiert"},
    {MESSAGE_BASE + 1027, "Unterprogramm %s ist als C oder PASCAL deklariert"},
    {MESSAGE_BASE + 1028, "Fehler in Parameterliste (ON %s GOSUB)"},
    {MESSAGE_BASE + 1029, "Anweisung %s in Unterprogramm unzul\xE4ssig"},
    {MESSAGE_BASE + 1030, "Anweisung %s in Hauptprogram unzul\xE4ssig"},
    {MESSAGE_BASE + 1031, "Nur AS in TYPE zul\xE4ssig"},
    {MESSAGE_BASE + 1032, "Unzul\xE4ssiges Zeichen in Zahl"},
    {MESSAGE_BASE + 1033, "Integerzahl erwartet"},
    {MESSAGE_BASE + 1034, "Symbol unzul\xE4ssig: '%s'"},
    {MESSAGE_BASE + 1035, "Ung\xFCltiger Konstanten-Ausdruck"},
    {MESSAGE_BASE + 1036, "Label %s nicht definiert"},
    {MESSAGE_BASE + 1038, "Label erwartet"},
    {MESSAGE_BASE + 1039, "Ung\xFCltiger Indexbereich"},
    {MESSAGE_BASE + 1040, "Stringausdruck erwartet"},
    {MESSAGE_BASE + 1041, "Parameter %s anders deklariert"},
    {MESSAGE_BASE + 1043, "Struktur %s ist > 64 KBytes"},
    {MESSAGE_BASE + 1044, "Strukturname unzul\xE4ssig"},
    {MESSAGE_BASE + 1045, "Falsche Anzahl Dimensionen"},
    {MESSAGE_BASE + 1046, "Unzul\xE4ssiger Operator '%s'"},
    {MESSAGE_BASE + 1047, "Option falsch oder unbekannt: %s"},
    {MESSAGE_BASE + 1048, "Keine Struktur"},
    {MESSAGE_BASE + 1049, "Symbol %s bereits definiert"},
    {MESSAGE_BASE + 1050, "Zu viele Unterprogramme"},
    {MESSAGE_BASE + 1051, "Nur Pointer auf TYPE-Variable zugelassen"},
    {MESSAGE_BASE + 1052, "Programm wird > 64 K"},
    {MESSAGE_BASE + 1053, "Zu viele COMMON-Zonen"},
    {MESSAGE_BASE + 1054, "Keine Quelldatei angegeben"},
    {MESSAGE_BASE + 1055, "Mehr als eine Quelldatei angegeben"},
    {MESSAGE_BASE + 1060, "Element %s ist PRIVATE"},
    {MESSAGE_BASE + 1061, "Element %s ist PROTECTED"},
    {MESSAGE_BASE + 1062, "Basisklasse %s unbekannt"},
    {MESSAGE_BASE + 1063, "Parameter bei Destruktor nicht gestattet"},
    {MESSAGE_BASE + 1064, "%s ist keine Klasse"},
    {MESSAGE_BASE + 1065, "Pointer in COMMON-Zone unzul\xE4ssig: %s"},
    {MESSAGE_BASE + 1066, "Destruktor in COMMON-Zone unzul\xE4ssig: %s"},
    {MESSAGE_BASE + 1067, "PASCAL bei virtueller Methode %s unzul\xE4ssig"},
    {MESSAGE_BASE + 1068, "Klasse %s ist keine abgeleitete Klasse"},
    {MESSAGE_BASE + 1070, "Direkter Aufruf eines Konstruktors unzul\xE4ssig"},
    {MESSAGE_BASE + 1071, "Direkter Aufruf eines Destruktors unzul\xE4ssig"},
    {MESSAGE_BASE + 1072, "Konstruktor der Basisklasse nicht aufgerufen"},
    {MESSAGE_BASE + 1073, "Konstruktor von %s nicht aufgerufen"},
    // Compiler warnings.
    {MESSAGE_BASE + 2000, "Zeile zu lang, wird abgeschnitten"},
    {MESSAGE_BASE + 2001, "Name zu lang, wird abgeschnitten"},
    {MESSAGE_BASE + 2002, "Undefinierte Variable: %s"},
    {MESSAGE_BASE + 2003, "Konstante %s neu definiert"},
    {MESSAGE_BASE + 2004, "SINGLE wird als DOUBLE verwendet"},
    // Our own addition: a source character that Windows-1252 lacks.
    {MESSAGE_BASE + WARN_CHARACTER_REPLACED,
     "Zeichen ohne Entsprechung im Zeichensatz durch ? ersetzt"},
};
// clang-format on

corekit::StringTable g_table{RESOURCES, std::size(RESOURCES)};

// Registers the table while the library is loaded.
struct Registrar {
  Registrar() { corekit::registerStringTable(g_table); }
  ~Registrar() { corekit::unregisterStringTable(g_table); }
} g_registrar;

}  // namespace

// clang-format off
const int16_t MESSAGE_CODES[] = {
    2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 19, 20, 39, 52, 53, 54, 55, 57, 58, 61, 62, 67, 70, 71, 73, 76,
    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    900, 901, 902, 903, 904, 905, 906, 907,
    990, 991, 992, 993, 994,
    113,
    1001, 1002, 1003, 1004, 1005, 1006, 1007,
    1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023,
    1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036,
    1038, 1039, 1040, 1041,
    1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055,
    1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068,
    1070, 1071, 1072, 1073,
    2000, 2001, 2002, 2003, 2004,
    WARN_CHARACTER_REPLACED,  // our own addition
    0};
// clang-format on

bool isMessageCode(int16_t code) {
  if (code == 0) return false;
  for (const int16_t* c = MESSAGE_CODES; *c; ++c)
    if (*c == code) return true;
  return false;
}

const char* findOwnString(uint16_t id) {
  for (const corekit::ResourceString& r : RESOURCES)
    if (r.id == id) return r.text;
  return nullptr;
}

}  // namespace mirel::messages
