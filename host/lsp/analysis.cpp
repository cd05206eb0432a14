/*
 * Compiles the document's text and turns what the compiler reports through two callbacks into a
 * symbol index for the editor. While COMPILER runs, takeEvent and takeDiagnostic fill one
 * Collector; afterwards analyze() lexes source lines on demand and matches each reported place to
 * the token that spells the name. Owners are worked out from the tables the symbols sit in, and
 * uses of constants are added from the tokens. The order matters: names and places must be settled
 * before the place map and the block ends are made. nameAt and procedureAt then answer from the
 * finished result.
 */
#include "host/lsp/analysis.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "compiler/driver/compile_job.h"
#include "compiler/format/source_lexer.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/symbols/symbol.h"
#include "platform/charset.h"

namespace mirel::lsp {

namespace {

// A place the compiler was at when an event about a name came.
struct EventPlace {
  SymbolEventKind what;
  uint32_t line, column;  // 1-based, main source
};

// What is gathered about one symbol during the compile. `table` is the table the symbol sits in
// and `locals` the table it owns itself; analyze() joins the two to find each symbol's owner.
struct Collected {
  NameInfo info;
  const void* table = nullptr;
  const void* locals = nullptr;
  bool skip = false;  // a name the editor does not show ($VTAB, library entries)
  std::vector<EventPlace> places;
};

struct Collector {
  std::vector<Collected> names;
  std::vector<Diagnostic> diagnostics;
};

// A record symbol can be the TYPE or CLASS itself or a variable of it, so IsDefinition decides
// before the container does. Labels arrive as constants and are known only by the table they are
// in.
NameKind kindOf(const Symbol& s, const CompileJob& job) {
  switch (s.kind) {
    case SK_CONSTANT:
      return s.table == job.labelTable ? NameKind::LABEL : NameKind::CONSTANT;
    case SK_RECORD:
      if (s.IsDefinition())
        return static_cast<const RecordSymbol&>(s).isClass ? NameKind::CLASS : NameKind::TYPE;
      return s.container ? NameKind::MEMBER : NameKind::RECORD_VARIABLE;
    case SK_ARRAY:
      return s.container ? NameKind::MEMBER : NameKind::ARRAY;
    case SK_PROCEDURE:
      return s.container ? NameKind::METHOD : NameKind::PROCEDURE;
    case SK_COMMON:
      return NameKind::COMMON;
    default:
      return s.container ? NameKind::MEMBER : NameKind::VARIABLE;
  }
}

// The symbol's attributes are read afresh at each event, so the state at the last event stands,
// while the places add up.
void takeEvent(void* context, const SymbolEvent& event) {
  auto& collector = *static_cast<Collector*>(context);
  // Ids count from 1 and index the vector as id - 1. If id 5 comes when three names are held, the
  // vector grows to five, and slot 4 stays an empty record until its own event comes. The resize
  // can move the elements, so the reference is taken after it.
  if (event.id > collector.names.size()) collector.names.resize(event.id);
  Collected& c = collector.names[event.id - 1];
  const Symbol& s = *event.symbol;
  const CompileJob& job = Job();
  NameInfo& info = c.info;
  info.id = event.id;
  info.name.assign(s.name ? s.name : "");
  info.kind = kindOf(s, job);
  info.dataType = s.dataType;
  info.container = s.container ? s.container->recordId : 0;
  info.optional = s.optionalParam;
  info.byVal = s.byVal;
  info.everywhere = (s.visibility & VISIBLE_EVERYWHERE) != 0;
  c.table = s.table;
  c.skip = info.name.empty() ||
           !(std::isalnum(static_cast<unsigned char>(info.name[0])) || info.name[0] == '_') ||
           s.table == job.libraryTable;
  // A symbol whose type definition is itself is the TYPE or CLASS, not a variable of one, and gets
  // no type name.
  const Symbol* definition = s.typeDef;
  if (definition != nullptr && definition != &s && definition->name)
    info.typeName = definition->name;
  if (s.kind == SK_CONSTANT) {
    const auto& constant = static_cast<const ConstantSymbol&>(s);
    info.value = constant.value;
    info.hasText = constant.text != nullptr;
    if (constant.text) info.text = engineToUtf8(constant.text);
  }
  if (s.kind == SK_RECORD && s.IsDefinition())
    c.locals = static_cast<const RecordSymbol&>(s).members;
  if (s.kind == SK_PROCEDURE) {
    const auto& procedure = static_cast<const ProcedureSymbol&>(s);
    c.locals = procedure.locals;
    // Rebuilt at each event, so that parameters are not listed twice and those without an id at an
    // earlier event are picked up later.
    info.parameters.clear();
    for (int16_t i = 1; i <= procedure.paramCount; ++i) {
      const Symbol* p = procedure.Param(uint16_t(i));
      if (p != nullptr && p->recordId != 0) info.parameters.push_back(p->recordId);
    }
  }
  if (event.place.file != nullptr) {
    // Inside an INCLUDE file: the declaration's file and line are shown.
    if (event.what == SymbolEventKind::DECLARED) {
      info.declaredFile = event.place.file;
      info.declaredLine = event.place.line;
    }
    // No place is kept: line and column belong to the INCLUDE file and would point at unrelated
    // text in the document.
    return;
  }
  if (event.what == SymbolEventKind::DECLARED) info.declaredLine = event.place.line;
  if (event.place.line != 0) c.places.push_back({event.what, event.place.line, event.place.column});
}

// Copies the compiler's diagnostic into strings of its own, so the result does not lean on the
// compiler's memory once the compile is over. An empty `file` means the document itself.
uint8_t takeDiagnostic(void* context, const CompileDiagnostic& d) {
  auto& collector = *static_cast<Collector*>(context);
  Diagnostic out;
  out.code = d.code;
  if (d.argument) out.argument = d.argument;
  out.line = d.line;
  out.column = d.column;
  if (d.place.file) {
    out.file = d.place.file;
    out.fileLine = d.place.line;
    out.fileColumn = d.place.column;
  }
  for (uint16_t i = 0; i < d.noteCount; ++i) {
    const DiagnosticNote& n = d.notes[i];
    out.notes.push_back(
        {n.place.file ? n.place.file : "", n.place.line, n.place.column, n.code, n.argument});
  }
  collector.diagnostics.push_back(std::move(out));
  return 1;
}

// The lines of the engine text, split as TextDocument splits them.
std::vector<std::string_view> splitLines(std::string_view text) {
  // The result has one line more than there are breaks: "a\r\nb\r\n" gives "a", "b" and "", and an
  // empty text gives one empty line. The views point into `text`, which must outlive them.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      // The '\n' of a "\r\n" pair is stepped over, or each such break would count as two lines and
      // shift all later line numbers.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Lexemes of each line, made when first asked for.
class LexedLines {
 public:
  explicit LexedLines(std::string_view text) : lines_(splitLines(text)), lexed_(lines_.size()) {}
  size_t count() const { return lines_.size(); }
  std::string_view text(size_t line) const { return lines_[line]; }
  // The returned reference stays good while other lines are lexed, because the outer vector keeps
  // the size it got in the constructor.
  const std::vector<format::Lexeme>& lexemes(size_t line) {
    if (!lexed_[line]) {
      lexed_[line].emplace();
      format::LexLine(lines_[line], *lexed_[line]);
    }
    return *lexed_[line];
  }

 private:
  // Must stay declared before lexed_: members are initialized in this order, and lexed_ takes its
  // size from lines_.
  std::vector<std::string_view> lines_;
  std::vector<std::optional<std::vector<format::Lexeme>>> lexed_;
};

// The spelling of a lexeme that can be a name: a name, a label without its
// colon, a number (a line-number label where one is expected).
std::string_view nameSpelling(std::string_view line, const format::Lexeme& l) {
  std::string_view s = line.substr(l.begin, l.end - l.begin);
  if (l.kind == format::LexemeKind::LABEL) {
    // "Again :" becomes "Again", so that a label compares equal to the name the compiler holds.
    while (!s.empty() && (s.back() == ':' || s.back() == ' ' || s.back() == '\t'))
      s.remove_suffix(1);
    return s;
  }
  if (l.kind == format::LexemeKind::NAME || l.kind == format::LexemeKind::NUMBER) return s;
  return {};
}

// The lexeme of `key` on `line` nearest at or before `column` (1-based),
// else the first after it.
std::optional<Occurrence> findName(LexedLines& lines, uint32_t line, uint32_t column,
                                   const std::string& key) {
  // The compiler's line counts from 1, the lexed lines from 0; a line outside the text gives no
  // place.
  if (line == 0 || line > lines.count()) return std::nullopt;
  std::string_view text = lines.text(line - 1);
  std::optional<Occurrence> before, after;
  for (const format::Lexeme& l : lines.lexemes(line - 1)) {
    std::string_view s = nameSpelling(text, l);
    if (s.empty() || nameKey(s) != key) continue;
    // The end comes from the trimmed spelling, not from the lexeme, which keeps a label's colon
    // out of the range.
    Occurrence o{line - 1, l.begin, l.begin + uint32_t(s.size())};
    // `begin` counts from 0 and `column` from 1, so a token that starts exactly at the column
    // counts as before it: begin 4, column 5. With tokens of the name at 2 and 10 and column 7,
    // the one at 2 is taken, since later hits overwrite `before` and the first one after the
    // column is kept in `after`. Column 0 means unknown and takes the last on the line.
    if (column == 0 || l.begin < column)
      before = o;
    else if (!after)
      after = o;
  }
  return before ? before : after;
}

bool isKeyword(const format::Lexeme& l, uint16_t code) {
  return l.kind == format::LexemeKind::KEYWORD && l.code == code;
}

// The line that closes the block a procedure, TYPE or CLASS opens on
// `line`, or `line` when none is found.
uint32_t blockEnd(LexedLines& lines, uint32_t line, NameKind kind) {
  // The search starts below the opening line and looks only at the first words of each line after
  // its labels, so an END further along a line does not close the block.
  for (size_t n = line + 1; n < lines.count(); ++n) {
    const auto& lexemes = lines.lexemes(n);
    size_t i = 0;
    while (i < lexemes.size() && lexemes[i].kind == format::LexemeKind::LABEL) ++i;
    if (i >= lexemes.size()) continue;
    const format::Lexeme& l = lexemes[i];
    const format::Lexeme* nextWord = i + 1 < lexemes.size() ? &lexemes[i + 1] : nullptr;
    // The closing words may come from the lexer as one joined keyword or as END followed by a
    // second keyword; both forms are accepted.
    auto endWith = [&](uint16_t joined, uint16_t word) {
      return isKeyword(l, joined) ||
             (isKeyword(l, TK_END) && nextWord && isKeyword(*nextWord, word));
    };
    switch (kind) {
      case NameKind::PROCEDURE:
      case NameKind::METHOD:
        if (endWith(TK_END_SUB, TK_SUB) || endWith(TK_END_FUNCTION, TK_FUNCTION) ||
            endWith(TK_END_DEF, TK_DEF))
          return uint32_t(n);
        break;
      case NameKind::TYPE:
        if (endWith(TK_END_TYPE, TK_TYPE)) return uint32_t(n);
        break;
      case NameKind::CLASS:
        if (endWith(TK_END_CLASS, TK_CLASS)) return uint32_t(n);
        break;
      default:
        return line;
    }
  }
  return line;
}

}  // namespace

// "Count%" and "count" both give "COUNT". Names that differ only in their suffix therefore share a
// key, so a match by key alone does not tell A$ from A%.
std::string nameKey(std::string_view name) {
  std::string key(name);
  while (!key.empty() && std::strchr("%&!#$@", key.back()) != nullptr) key.pop_back();
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Returns an empty string when the text cannot be converted, which the callers cannot tell from an
// empty text.
std::string engineText(const std::string& utf8) {
  corekit::CoreString out;
  if (!corekit::sourceTextToSystem(utf8, out)) return std::string();
  return std::string(out.chars(), out.length());
}

std::string engineToUtf8(std::string_view text) {
  corekit::CoreString out;
  if (!corekit::convertCharset(text, corekit::CHARSET_WINDOWS_1252, corekit::CHARSET_UTF8, out))
    return std::string();
  return std::string(out.chars(), out.length());
}

// The map is ordered by line and start, so the entry just before the upper bound is the last one
// starting at or before `index`. The end is inclusive here: for a name at [4, 9) a cursor at 9,
// just behind the last letter, still finds it. Where one name ends and another begins, the one
// that begins wins.
const NameInfo* Analysis::nameAt(uint32_t line, uint32_t index) const {
  auto it = at.upper_bound(Occurrence{line, index, 0});
  if (it == at.begin()) return nullptr;
  --it;
  if (it->first.line != line || index < it->first.begin || index > it->first.end) return nullptr;
  return name(it->second);
}

// The first and last lines of the body count as inside. The loop runs on after a match, so of
// several bodies that hold the line the one with the highest id is returned.
uint32_t Analysis::procedureAt(uint32_t line) const {
  uint32_t best = 0;
  for (const NameInfo& n : names) {
    if ((n.kind != NameKind::PROCEDURE && n.kind != NameKind::METHOD) || !n.hasDefinition) continue;
    if (n.definition.line <= line && line <= n.bodyEndLine) best = n.id;
  }
  return best;
}

Analysis analyze(const TextDocument& document, const std::string& path,
                 const AnalysisSettings& settings) {
  Analysis analysis;
  // Must live to the end of the function: the compile options point into it and so do the views in
  // LexedLines.
  std::string text = engineText(document.text());
  Collector collector;

  // Every compile starts from the same defaults: a DEFtype or OPTION BASE
  // of an earlier buffer does not carry over.
  SymbolTable::ResetDefTypes();
  Memory().optionBase = 0;

  std::string folder;
  size_t slash = path.rfind('/');
  // "/home/x/a.bas" gives "/home/x"; for "/a.bas" the slash itself is kept, because an empty
  // folder would mean none.
  if (slash != std::string::npos) folder = path.substr(0, slash == 0 ? 1 : slash);
  std::vector<const char*> more;
  // These pointers borrow the strings in `settings`, which stay unchanged until the compile is
  // done.
  for (const std::string& dir : settings.includeDirs) more.push_back(dir.c_str());

  CompileOptions options{};
  options.sourceName = path.empty() ? "untitled.bas" : path.c_str();
  options.sourceText = text.c_str();
  options.includeDir = folder.empty() ? nullptr : folder.c_str();
  options.moreIncludeDirs = more.data();
  options.moreIncludeDirCount = uint16_t(more.size());
  options.virtualDefault = 1;
  options.warningLevel = int16_t(settings.warningLevel);
  options.lineNumbers = 1;
  options.diagnosticProc = takeDiagnostic;
  options.diagnosticContext = &collector;
  options.symbolEventProc = takeEvent;
  options.symbolEventContext = &collector;
  PROGRAMIMAGE* image = COMPILER(&options, nullptr);
  analysis.compiled = image != nullptr;
  // The image only tells whether the compile succeeded; nothing here runs it, so it is released at
  // once.
  if (image) destroyProgramImage(image);
  analysis.diagnostics = std::move(collector.diagnostics);

  // Where each name is: the compiler's places resolved to the name's token.
  LexedLines lines(text);
  // The owner (procedure, TYPE or CLASS) of each table of locals or members.
  std::map<const void*, std::pair<uint32_t, NameKind>> ownerOfTable;
  // Filled for all names before any is resolved, since an owner may have a higher id than its
  // locals. The table pointers serve only as keys and are not followed now that the compile has
  // ended.
  for (const Collected& c : collector.names)
    if (c.locals) ownerOfTable[c.locals] = {c.info.id, c.info.kind};
  analysis.names.resize(collector.names.size());
  for (size_t i = 0; i < collector.names.size(); ++i) {
    Collected& c = collector.names[i];
    NameInfo& info = analysis.names[i];
    info = std::move(c.info);
    // Slots no event filled still carry id 0; numbering them by position keeps names[id - 1] true
    // throughout.
    info.id = uint32_t(i + 1);
    // A hidden name keeps its slot but gets no references, so the ids of the others do not shift.
    if (c.skip || info.name.empty()) continue;
    // A name in a procedure's locals is local to it; one in a TYPE's or
    // CLASS's members is its member (the compiler sets the container only
    // after entering the symbol).
    auto owner = ownerOfTable.find(c.table);
    if (owner != ownerOfTable.end()) {
      auto [ownerId, ownerKind] = owner->second;
      if (ownerKind == NameKind::TYPE || ownerKind == NameKind::CLASS) {
        info.container = ownerId;
        if (info.kind != NameKind::METHOD)
          info.kind = info.kind == NameKind::PROCEDURE ? NameKind::METHOD : NameKind::MEMBER;
      } else {
        info.scope = ownerId;
      }
    }
    std::string key = nameKey(info.name);
    for (const EventPlace& p : c.places) {
      std::optional<Occurrence> o = findName(lines, p.line, p.column, key);
      if (!o) continue;
      // The first declaration found is kept, while a later definition replaces an earlier one.
      // Repeated declarations still count as references.
      if (p.what == SymbolEventKind::DECLARED && !info.hasDeclaration) {
        info.hasDeclaration = true;
        info.declaration = *o;
      } else if (p.what == SymbolEventKind::DEFINED) {
        info.hasDefinition = true;
        info.definition = *o;
      }
      info.references.push_back(*o);
    }
    // A name without a definition of its own is shown where it is declared, so going to its
    // definition works for plain variables too.
    if (!info.hasDefinition && info.hasDeclaration) info.definition = info.declaration;
    // The source spelling is preferred to the compiler's upper-case name: "Total" is shown, not
    // "TOTAL". Without a declaration in the document the first reference serves, and failing that
    // the compiler's name.
    const Occurrence* written = info.hasDeclaration       ? &info.declaration
                                : info.references.empty() ? nullptr
                                                          : &info.references.front();
    info.spelling =
        written
            ? engineToUtf8(
                  lines.text(written->line).substr(written->begin, written->end - written->begin))
            : engineToUtf8(info.name);
    // Done only after the places are read: from here on the flag means that `definition` holds a
    // usable place.
    info.hasDefinition = info.hasDefinition || info.hasDeclaration;
  }
  // Needs a pass of its own, since a parameter's id may lie after its procedure's and its kind
  // would be overwritten by the loop above.
  for (NameInfo& info : analysis.names)
    for (uint32_t p : info.parameters)
      if (p >= 1 && p <= analysis.names.size()) analysis.names[p - 1].kind = NameKind::PARAMETER;

  // Constants are put in by the scanner where they are named, without a
  // lookup: every other token of their name is theirs.
  for (const NameInfo& info : analysis.names)
    for (const Occurrence& o : info.references) analysis.at.emplace(o, info.id);
  // Only constants declared in the document take part; of several with the same key the first
  // keeps it.
  std::map<std::string, uint32_t> constants;
  for (const NameInfo& info : analysis.names)
    if (info.kind == NameKind::CONSTANT && info.hasDeclaration)
      constants.emplace(nameKey(info.name), info.id);
  if (!constants.empty()) {
    for (size_t n = 0; n < lines.count(); ++n) {
      std::string_view line = lines.text(n);
      for (const format::Lexeme& l : lines.lexemes(n)) {
        if (l.kind != format::LexemeKind::NAME) continue;
        auto hit = constants.find(nameKey(line.substr(l.begin, l.end - l.begin)));
        if (hit == constants.end()) continue;
        Occurrence o{uint32_t(n), l.begin, l.end};
        // emplace refuses a place that is already taken, so a name the compiler reported there,
        // such as a local that shares the constant's name, is not given to the constant.
        if (analysis.at.emplace(o, hit->second).second)
          analysis.names[hit->second - 1].references.push_back(o);
      }
    }
  }
  for (NameInfo& info : analysis.names) {
    // Several events can resolve to the same token. Sorting brings equal places together, which
    // unique needs, and gives callers the references in document order.
    std::sort(info.references.begin(), info.references.end());
    info.references.erase(std::unique(info.references.begin(), info.references.end()),
                          info.references.end());
    // Runs last because it starts from the final definition line and kind; names without a block
    // end on their own line.
    if (info.hasDefinition && (info.kind == NameKind::PROCEDURE || info.kind == NameKind::METHOD ||
                               info.kind == NameKind::TYPE || info.kind == NameKind::CLASS))
      info.bodyEndLine = blockEnd(lines, info.definition.line, info.kind);
    else
      info.bodyEndLine = info.definition.line;
  }
  return analysis;
}

}  // namespace mirel::lsp
