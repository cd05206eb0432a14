// The German message texts and MIRELBASIC::GETERRTEXT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "platform/charset.h"
#include "platform/resource_strings.h"
#include "runtime/messages/message_texts.h"
#include "runtime/messages/mirelbasic.h"

namespace {

using mirel::messages::MESSAGE_BASE;

// Expected texts are written here in UTF-8; the engine keeps Windows-1252.
std::string cp1252(const char* utf8) {
  // A conversion that fails is reported here without ending the test, so the caller still goes on
  // to compare with whatever out holds.
  corekit::CoreString out;
  EXPECT_TRUE(
      corekit::convertCharset(utf8, corekit::CHARSET_UTF8, corekit::CHARSET_WINDOWS_1252, out));
  return std::string(out.view());
}

// The code is a short, so the table can reach both ends of the range, -32768 and 32767. The
// argument goes to SETERRTEXT unchanged, and an empty one stands for "no argument".
struct TextCase {
  short code;
  const char* argument;
  const char* expected;  // UTF-8
};

// The suite is parameterised so that each row runs as a test of its own with a new MIRELBASIC. An
// argument set for one code therefore cannot leak into the next row.
class MessageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MessageText, IsBuiltFromTheCodeAndArgument) {
  const TextCase& c = GetParam();
  MIRELBASIC basic;
  // The argument is state of the object and has to be set before the text is asked for. GETERRTEXT
  // takes the code alone and puts the stored argument into the placeholder.
  basic.SETERRTEXT(c.argument);
  // The result is copied into a std::string, so bytes are compared and not pointers. Both sides
  // are Windows-1252 by now; the Ü of code 6 is one byte on either side, although it takes two in
  // this source file.
  EXPECT_EQ(std::string(basic.GETERRTEXT(c.code)), cp1252(c.expected)) << "code " << c.code;
}

// The rows cover three outcomes: a text with the argument filled in, a fixed text that drops the
// argument, and the generic text. Code 1004 with ")" gives "')' erwartet", code 2 with "X" stays
// "Syntaxfehler", and code 12 with "X" gives "Fehler 12", since the generic text has no place for
// an argument.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, MessageText,
    ::testing::Values(
        // run-time errors
        TextCase{2, "X", "Syntaxfehler"}, TextCase{5, "", "Fehler bei Funktionsaufruf"},
        TextCase{6, "", "Arithmetischer Überlauf"}, TextCase{9, "", "Ungültiger Index"},
        TextCase{11, "", "Division durch 0"}, TextCase{52, "", "Ungültige Kanalnummer"},
        TextCase{53, "C:\\X.TXT", "Datei C:\\X.TXT konnte nicht geöffnet werden"},
        TextCase{57, "", "E/A-Fehler"}, TextCase{76, "", "Pfad nicht gefunden"},
        TextCase{100, "", "Keine Zeitgeber verfügbar"},
        TextCase{108, "", "ON-Bedingung für Dialogelement nicht unterstützt"},
        TextCase{112, "", "Menü bereits aktiv"}, TextCase{113, "", "Mehr als 254 Dialogelemente"},
        // loader and link errors
        TextCase{900, "TOOLS", "Modul TOOLS nicht in Library"},
        TextCase{902, "ONTIMER", "ON...GOSUB-Handler ONTIMER nicht gefunden"},
        TextCase{904, "", "Überlauf der Tokentabelle"}, TextCase{905, "", "Binärdatei ist zu alt"},
        TextCase{906, "Z1", "COMMON-Zone Z1 bereits anders deklariert"},
        // fatal errors
        TextCase{990, "", "Stack-Überlauf"}, TextCase{991, "", "Zu wenig Hauptspeicher"},
        TextCase{994, "USER.FOO", "Dynamischer Link USER.FOO unbekannt"},
        // compiler errors
        TextCase{1001, "", "Name erwartet"}, TextCase{1004, ")", "')' erwartet"},
        TextCase{1009, "", "'FN' ist für DEF FN-Funktionen reserviert"},
        TextCase{1010, "", "Funktionsname muß mit 'FN' beginnen"},
        TextCase{1011, "A$", "A$: String fester Länge unzulässig"},
        TextCase{1015, "FOR", "Fehler in Blockschachtelung (FOR)"},
        TextCase{1030, "SUB", "Anweisung SUB in Hauptprogram unzulässig"},
        TextCase{1034, "#", "Symbol unzulässig: '#'"},
        TextCase{1043, "BIG", "Struktur BIG ist > 64 KBytes"},
        TextCase{1055, "", "Mehr als eine Quelldatei angegeben"},
        TextCase{1060, "X", "Element X ist PRIVATE"},
        TextCase{1073, "BASE", "Konstruktor von BASE nicht aufgerufen"},
        // compiler warnings
        TextCase{2000, "", "Zeile zu lang, wird abgeschnitten"},
        TextCase{2002, "COUNT%", "Undefinierte Variable: COUNT%"},
        TextCase{2004, "", "SINGLE wird als DOUBLE verwendet"},
        TextCase{2005, "", "Zeichen ohne Entsprechung im Zeichensatz durch ? ersetzt"},
        // notes
        TextCase{3001, "PRINT", "Meinten Sie PRINT?"},
        TextCase{3002, "IF", "IF wurde hier begonnen"},
        // a text without a placeholder ignores the argument
        TextCase{13, "ignored", "Ungültiger Datentyp"},
        // the argument goes in as it is, even when it looks like a placeholder
        TextCase{1046, "%s", "Unzulässiger Operator '%s'"},
        TextCase{1047, "%d%n%s", "Option falsch oder unbekannt: %d%n%s"},
        // an empty argument leaves the text around the placeholder
        TextCase{1016, "", "DECLARE erforderlich: "},
        // codes without a message, even where a resource exists, and the stop code
        TextCase{0, "", "Fehler 0"}, TextCase{1, "", "Fehler 1"}, TextCase{12, "X", "Fehler 12"},
        TextCase{25, "", "Fehler 25"}, TextCase{27, "", "Fehler 27"}, TextCase{74, "", "Fehler 74"},
        TextCase{75, "", "Fehler 75"}, TextCase{114, "", "Fehler 114"},
        TextCase{1008, "", "Fehler 1008"}, TextCase{1037, "", "Fehler 1037"},
        TextCase{2006, "", "Fehler 2006"}, TextCase{3000, "", "Fehler 3000"},
        TextCase{3008, "", "Fehler 3008"}, TextCase{9999, "", "Fehler 9999"},
        TextCase{-1, "", "Fehler -1"}, TextCase{-32768, "", "Fehler -32768"},
        TextCase{32767, "", "Fehler 32767"}));

// The codes with a message, written as ranges in their lookup order.
std::vector<int16_t> listedCodes() {
  // The order of the rows matters and is not numeric: 113 comes after 990 to 994. The gaps matter
  // as well. 12, 1008 and 1037 lie between ranges, and the table above expects the generic text
  // for them.
  const std::pair<int, int> ranges[] = {
      {2, 6},       {8, 11},      {13, 13},     {19, 20},     {39, 39},     {52, 55},
      {57, 58},     {61, 62},     {67, 67},     {70, 71},     {73, 73},     {76, 76},
      {100, 112},   {900, 907},   {990, 994},   {113, 113},   {1001, 1007}, {1009, 1036},
      {1038, 1041}, {1043, 1055}, {1060, 1068}, {1070, 1073}, {2000, 2005}, {3001, 3007}};
  std::vector<int16_t> codes;
  // Both ends of a range are included, so {13, 13} yields one code and {2, 6} yields five. The
  // counter is an int and is narrowed on storing, which loses nothing because the largest code is
  // 3007.
  for (auto [first, last] : ranges)
    for (int c = first; c <= last; ++c) codes.push_back(static_cast<int16_t>(c));
  return codes;
}

TEST(MessageCodes, ListHoldsEveryCodeInOrder) {
  // Written out by hand and not taken from MESSAGE_CODES, so that a code lost, added or moved
  // there shows up as a difference.
  std::vector<int16_t> expected = listedCodes();
  // 123 codes come with the system; 2005 and the notes 3001-3007 are our own.
  EXPECT_EQ(expected.size(), 131u);
  std::vector<int16_t> actual;
  // The list is ended by a 0, so 0 cannot be a listed code: an entry of 0 would hide whatever
  // follows it. Comparing the two vectors afterwards checks order as well as content.
  for (const int16_t* c = mirel::messages::MESSAGE_CODES; *c; ++c) actual.push_back(*c);
  EXPECT_EQ(actual, expected);
}

TEST(MessageCodes, EveryListedCodeHasItsOwnText) {
  MIRELBASIC basic;
  for (int16_t code : listedCodes()) {
    // A text's resource id is MESSAGE_BASE plus the code. This looks at the resource directly,
    // while the check below goes through the lookup list; a listed code needs both.
    const char* text = corekit::loadString(static_cast<uint16_t>(MESSAGE_BASE + code));
    EXPECT_STRNE(text, "") << "code " << code;
    // A lookup that missed would answer with the generic text, "Fehler 9" for code 9, so being
    // different from it shows that the code was found.
    EXPECT_NE(std::string(basic.GETERRTEXT(code)), "Fehler " + std::to_string(code))
        << "code " << code;
  }
}

TEST(MessageResources, PromptsAndGenericTextAreRegistered) {
  EXPECT_STREQ(corekit::loadString(30021), "Eingabe fehlerhaft. Bitte wiederholen!");
  EXPECT_STREQ(corekit::loadString(30022), "Bitte Daten eingeben:");
  // The blank at the end belongs to the text. The number is put directly behind it, so without the
  // blank code 12 would read "Fehler12".
  EXPECT_STREQ(corekit::loadString(30023), "Fehler ");
  // Texts outside the lookup list are still resources.
  EXPECT_EQ(std::string(corekit::loadString(MESSAGE_BASE + 74)), "RENAME auf zwei Platten");
  // GETERRTEXT still answers "Fehler 74" and "Fehler 1008" for these two: being on the lookup list
  // decides, not the existence of a resource.
  EXPECT_EQ(std::string(corekit::loadString(MESSAGE_BASE + 1008)), "Zu viele Labels");
}

// The expected bytes are spelled out instead of coming from cp1252, so this test does not depend
// on convertCharset being right.
TEST(MessageResources, UmlautsAreSingleWindows1252Bytes) {
  struct ByteCase {
    short code;
    const char* bytes;
  };
  // Two literals are split behind the escape because a hex escape takes in every hex digit that
  // follows: "\xDC" before "berlauf" would swallow the b and the e, and "\xF6" the two f. The
  // others are followed by l, r or a blank and can stay whole. Code 53 has two blanks in a row,
  // one from either side of the empty argument.
  const ByteCase cases[] = {{6,
                             "Arithmetischer \xDC"
                             "berlauf"},
                            {9, "Ung\xFCltiger Index"},
                            {905, "Bin\xE4rdatei ist zu alt"},
                            {53,
                             "Datei  konnte nicht ge\xF6"
                             "ffnet werden"},
                            {1010, "Funktionsname mu\xDF mit 'FN' beginnen"}};
  MIRELBASIC basic;  // empty argument
  for (const ByteCase& c : cases)
    EXPECT_EQ(std::string(basic.GETERRTEXT(c.code)), c.bytes) << "code " << c.code;
}

TEST(Placeholder, LongArgumentIsInsertedWhole) {
  MIRELBASIC basic;
  // Far longer than a usual name, so a result built in a buffer of fixed size would come out cut
  // and fail the comparison.
  const std::string name(5000, 'N');
  basic.SETERRTEXT(name.c_str());
  EXPECT_EQ(std::string(basic.GETERRTEXT(901)), "Unterprogramm " + name + " nicht gefunden");
}

TEST(Placeholder, ArgumentStaysUntilReplaced) {
  MIRELBASIC basic;
  // One call serves both reads below: reading a text does not use the argument up, and it also
  // carries over to a different code.
  basic.SETERRTEXT("A.TXT");
  EXPECT_EQ(std::string(basic.GETERRTEXT(903)), "Library A.TXT nicht gefunden");
  EXPECT_EQ(std::string(basic.GETERRTEXT(1049)), "Symbol A.TXT bereits definiert");
  // Null is accepted and clears the argument. It acts like an empty string, which is why two
  // blanks meet in the text below.
  basic.SETERRTEXT(nullptr);
  EXPECT_EQ(std::string(basic.GETERRTEXT(1049)), "Symbol  bereits definiert");
}

// Another library's table with the same ids must not change the messages.
TEST(MessageResources, OwnTextsWinOverLaterTables) {
  // The table claims an id of a listed message and also 30023, the generic text, so both ways
  // through GETERRTEXT are tried against it.
  static const corekit::ResourceString other[] = {{MESSAGE_BASE + 11, "other"}, {30023, "Error "}};
  corekit::StringTable table{other, 2};
  corekit::registerStringTable(table);
  MIRELBASIC basic;
  EXPECT_EQ(std::string(basic.GETERRTEXT(11)), "Division durch 0");
  EXPECT_EQ(std::string(basic.GETERRTEXT(12)), "Fehler 12");
  // The table is a local object and other tests look strings up too, so it has to be taken out
  // before the function ends. The checks above are EXPECT and not ASSERT, so a failure there still
  // reaches this line.
  corekit::unregisterStringTable(table);
}

// The English catalogue: made from the same list, one text for every code
// that has a German one, with the placeholder in both or in neither.
struct Entry {
  int16_t code;
  const char* german;
  const char* english;
};
// MIREL_ERROR_CODES calls the macro it is given once per code. This one keeps the code and its two
// texts, drops the name and the listing, and ends in a comma so that the expansions form an
// initialiser list.
#define CATALOGUE_ENTRY(name, code, listing, text, english) {code, text, english},
const Entry CATALOGUE[] = {MIREL_ERROR_CODES(CATALOGUE_ENTRY)};
#undef CATALOGUE_ENTRY

TEST(EnglishCatalogue, EveryCodeHasBothTexts) {
  for (const Entry& e : CATALOGUE) {
    // The same code is added to two different bases, one per language, so a German text and its
    // translation are found by the same offset.
    const char* german = corekit::loadString(uint16_t(MESSAGE_BASE + e.code));
    const char* english =
        corekit::loadString(uint16_t(mirel::messages::ENGLISH_MESSAGE_BASE + e.code));
    // These two are ASSERT because the code below builds a std::string from both pointers and
    // walks through the English text, which must not happen with null.
    ASSERT_NE(german, nullptr) << "code " << e.code;
    ASSERT_NE(english, nullptr) << "code " << e.code;
    EXPECT_STREQ(german, e.german) << "code " << e.code;
    EXPECT_STREQ(english, e.english) << "code " << e.code;
    EXPECT_STRNE(english, "") << "code " << e.code;
    EXPECT_STRNE(english, german) << "code " << e.code << " is not translated";
    // Compares two yes-or-no answers: both texts have a %s or neither has. With it in one text
    // alone, one language would lose the argument.
    EXPECT_EQ(std::string(german).find("%s") == std::string::npos,
              std::string(english).find("%s") == std::string::npos)
        << "code " << e.code << ": the placeholder is in one text only";
    // The cast matters where char is signed: a byte such as 0xDC would be negative there and pass
    // as less than 128.
    for (const char* c = english; *c; ++c)
      EXPECT_LT(static_cast<unsigned char>(*c), 128u) << "code " << e.code << " is not ASCII";
  }
}

TEST(EnglishCatalogue, IsChosenPerObject) {
  struct EnglishCase {
    short code;
    const char* argument;
    const char* expected;
  };
  const EnglishCase cases[] = {{9, "", "Subscript out of range"},
                               {53, "notes.txt", "File notes.txt could not be opened"},
                               {1016, "PRITN", "DECLARE required: PRITN"},
                               {2002, "X", "Undefined variable: X"},
                               {3001, "PRINT", "did you mean PRINT?"},
                               // outside the list: the English generic text
                               {74, "", "Error 74"},
                               {12, "", "Error 12"}};
  // Both objects exist at the same time and one of them is switched. The German one is read last,
  // after the English texts were fetched, so a language kept in shared state would show up there.
  MIRELBASIC english, german;
  english.SETLANGUAGE(mirel::messages::MessageLanguage::ENGLISH);
  for (const EnglishCase& c : cases) {
    english.SETERRTEXT(c.argument);
    EXPECT_EQ(std::string(english.GETERRTEXT(c.code)), c.expected) << "code " << c.code;
  }
  EXPECT_EQ(std::string(german.GETERRTEXT(9)), cp1252("Ungültiger Index"));
}

}  // namespace
