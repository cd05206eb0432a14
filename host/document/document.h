// The document model: paragraphs of characters with attributes, tables
// whose cells hold paragraphs, fields and footnotes kept as objects in the
// text, bookmarks, named styles, user fields and document info, with the
// cursor and selection of the document's one view. A Document is a value;
// an editing step records the paragraphs it changes (ParagraphChanges) so
// that undo puts back only those.
//
// Tables lie in the paragraph sequence: every paragraph of a table names
// its table, row and column, a table's paragraphs come together, row by
// row and cell by cell, and every cell has at least one paragraph. So a
// position is a paragraph and an offset everywhere, inside tables too.
#pragma once
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/document/attributes.h"
#include "host/document/paragraph.h"
#include "host/document/paragraph_changes.h"
#include "host/document/position.h"
#include "host/document/styles.h"

namespace mirel::document {

// A merged cell: the cell at (row, column) reaches over rows x columns
// cells. The cells it covers stay in the grid, one empty paragraph each,
// so that every row keeps all its columns.
struct CellSpan {
  int16_t row = 0;
  int16_t column = 0;
  int16_t rows = 1;
  int16_t columns = 1;
  bool contains(int r, int c) const {
    return r >= row && r < row + rows && c >= column && c < column + columns;
  }
  bool operator==(const CellSpan&) const = default;
};

struct Table {
  std::string name;
  int16_t rows = 0;
  int16_t columns = 0;
  int32_t width = 0;  // 0: the page's width
  int8_t align = 0;
  // Lengths in 1/100 mm, one for each column and row (a missing one is 0):
  // a column's width (0: an even share of what the others leave), a row's
  // least height (0: as its text needs).
  std::vector<int32_t> columnWidths;
  std::vector<int32_t> rowHeights;
  std::vector<CellSpan> spans;  // never overlapping, each more than one cell
  bool alive() const { return rows > 0; }
  int32_t columnWidth(int c) const { return c < int(columnWidths.size()) ? columnWidths[c] : 0; }
  int32_t rowHeight(int r) const { return r < int(rowHeights.size()) ? rowHeights[r] : 0; }
  // The merged cell that holds (row, column); null for an ordinary cell.
  const CellSpan* spanAt(int row, int column) const {
    for (const CellSpan& s : spans)
      if (s.contains(row, column)) return &s;
    return nullptr;
  }
  // A cell a merged cell covers (not its first one).
  bool covered(int row, int column) const {
    const CellSpan* s = spanAt(row, column);
    return s && (s->row != row || s->column != column);
  }
};

// Field types: the host constants TYP_DATEFLD ... TYP_POSTITFLD.
enum FieldType : int8_t {
  FIELD_DATE = 0,
  FIELD_TIME = 1,
  FIELD_FILENAME = 2,
  FIELD_DBNAME = 3,
  FIELD_CHAPTER = 4,
  FIELD_PAGENUMBER = 5,
  FIELD_DOCSTAT = 6,
  FIELD_AUTHOR = 7,
  FIELD_SET = 8,
  FIELD_GET = 9,
  FIELD_FORMULA = 10,
  FIELD_HIDDENTEXT = 11,
  FIELD_SETREF = 12,
  FIELD_GETREF = 13,
  FIELD_DDE = 14,
  FIELD_MACRO = 15,
  FIELD_INPUT = 16,
  FIELD_HIDDENPARA = 17,
  FIELD_DOCINFO = 18,
  FIELD_DB = 19,
  FIELD_USER = 20,
  FIELD_POSTIT = 21,
  FIELD_TYPE_COUNT = 22
};

struct Field {
  int8_t type = FIELD_DATE;
  int16_t format = 0;   // the type's sub-kind or number format
  std::string name;     // user field, reference or variable name
  std::string content;  // what the field was given (text, formula, hint)
  bool fixed = false;   // UPDATEFIELDS leaves its value
  std::string value;    // what it shows now (UTF-8)
};

// A field or a footnote, standing at an OBJECT_MARK in the text.
struct TextObject {
  enum Kind : int8_t { FIELD, FOOTNOTE } kind = FIELD;
  Field field;
  std::string footnote;  // the footnote's text (UTF-8)
};

struct UserField {
  std::string name;
  std::string value;
};

// Document info, as GETDOCINFO and SETDOCINFO number it.
enum DocInfoItem : int8_t {
  INFO_TITLE = 1,
  INFO_SUBJECT = 2,
  INFO_AUTHOR = 3,
  INFO_KEYWORDS = 4,
  INFO_COMMENT = 5,
  INFO_COUNT = 5
};

// Thrown by Document::intern when the attribute pool holds 65535
// combinations; the host's entry point turns it into an error code.
struct AttributePoolFull : std::exception {
  const char* what() const noexcept override { return "attribute pool full"; }
};

// What a file format reader kept of the file that the model has no place
// for, so that its writer can put it back; defined by host/formats.
struct CarriedParts;

struct Document {
  Document();

  std::vector<Paragraph> paragraphs;  // never empty
  std::vector<CharAttrs> attrPool;    // [0]: the defaults
  std::vector<Table> tables;
  std::vector<TextObject> objects;
  std::map<std::string, Position> bookmarks;
  std::vector<UserField> userFields;
  std::string info[INFO_COUNT + 1];  // [INFO_TITLE .. INFO_COMMENT]
  Styles styles;

  // The view.
  Position anchor;
  Position cursor;
  bool hasTypingAttrs = false;  // attributes set with nothing selected
  CharAttrs typingAttrs;        //   apply to what is typed next
  bool insertMode = true;
  bool extendedMode = false;
  bool additionalMode = false;

  // The file.
  std::string path;   // empty: untitled
  std::string title;  // what the view shows: the file's name or "Untitled N"
  bool modified = false;
  // How the text file was written, so that saving writes it the same way:
  // Windows-1252 bytes (it was not UTF-8), CR LF line ends, a byte order mark.
  bool fileWindows1252 = false;
  bool fileCrLf = false;
  bool fileByteOrderMark = false;
  // The parts of an ODT or DOCX file the model does not hold, shared
  // (not copied) by the states undo keeps.
  std::shared_ptr<const CarriedParts> carried;

  // Where the editing primitives record what they change while the host
  // runs an editing step; a copy of the document records nowhere.
  ChangeLink changes;

  // The attribute pool's index of `attrs`, added when new; throws
  // AttributePoolFull when a new one has no room.
  uint16_t intern(const CharAttrs& attrs);
  const CharAttrs& attrsOf(const Char& c) const { return attrPool[c.attrs]; }
  const CharAttrs& attrsAt(Position p) const {
    return attrPool[paragraphs[p.paragraph].charAttrs(p.offset)];
  }

  Position start() const { return {0, 0}; }
  Position end() const { return {int32_t(paragraphs.size()) - 1, paragraphs.back().length()}; }
  Range selection() const { return orderedRange(anchor, cursor); }
  bool hasSelection() const { return anchor != cursor; }
  // The position made valid: paragraph and offset clamped.
  Position clamp(Position p) const;

  UserField* findUserField(const std::string& name);
};

}  // namespace mirel::document
