/*
 * Answers an editor's JSON-RPC messages about BASIC documents, and runs the loop that reads them
 * from standard input. Server::handle parses a body and passes it to Impl, where notifications
 * change the open documents and requests go through a table of handlers. Each document caches one
 * Analysis, which an edit drops and the next use rebuilds. In runServer a reader thread frames the
 * input, notes cancellations and queues the bodies; the main thread handles them in order and
 * publishes diagnostics when the queue is empty. Only the cancelled ids and the queue are shared
 * between threads, each under a mutex.
 */
#include "host/lsp/server.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/error_codes.h"
#include "compiler/format/format_source.h"
#include "compiler/format/source_lexer.h"
#include "host/embed/message_text.h"
#include "host/lsp/message_framing.h"
#include "host/lsp/vocabulary.h"
#include "runtime/messages/mirelbasic.h"

namespace mirel::lsp {

using json = nlohmann::json;

namespace {

// JSON-RPC and protocol error codes.
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int INTERNAL_ERROR = -32603;
constexpr int SERVER_NOT_INITIALIZED = -32002;
// For well-formed requests that cannot be carried out, such as a rename to a reserved word.
constexpr int REQUEST_FAILED = -32803;
constexpr int REQUEST_CANCELLED = -32800;

// Protocol kinds.
enum SymbolKindNumber {
  // The values are fixed by the protocol and go out as they are, so they must not be renumbered.
  SYM_CLASS = 5,
  SYM_METHOD = 6,
  SYM_FIELD = 8,
  SYM_FUNCTION = 12,
  SYM_VARIABLE = 13,
  SYM_CONSTANT = 14,
  SYM_KEY = 20,
  SYM_STRUCT = 23
};
enum CompletionKindNumber {
  // A numbering of its own: a class is 7 here and 5 among the symbol kinds, so the two enums must
  // not be mixed.
  CI_METHOD = 2,
  CI_FUNCTION = 3,
  CI_FIELD = 5,
  CI_VARIABLE = 6,
  CI_CLASS = 7,
  CI_KEYWORD = 14,
  CI_CONSTANT = 21,
  CI_STRUCT = 22
};

// Bytes that are not valid UTF-8 are replaced instead of throwing. The text also serves as the key
// of a cancelled id, where the number 7 and the string "7" stay distinct because the string keeps
// its quotes.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Null for a missing key and also when `j` is not an object, so callers can chain lookups through
// input of any shape. The pointer borrows from `j`.
const json* member(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// `out` is left as it was when the key is missing or not a string.
bool stringOf(const json& j, const char* key, std::string& out) {
  const json* m = member(j, key);
  if (!m || !m->is_string()) return false;
  out = m->get<std::string>();
  return true;
}

bool numberOf(const json& j, const char* key, uint32_t& out) {
  const json* m = member(j, key);
  if (!m || !m->is_number()) return false;
  double d = m->get<double>();
  // Clamped before the cast, because converting a double outside the range of uint32_t is
  // undefined: -3 becomes 0, 1e12 becomes 4000000000, and 2.7 becomes 2.
  out = d <= 0 ? 0 : d >= 4e9 ? 4000000000u : uint32_t(d);
  return true;
}

bool positionOf(const json& params, Position& out) {
  const json* p = member(params, "position");
  return p && numberOf(*p, "line", out.line) && numberOf(*p, "character", out.character);
}

// On false, `out` may already be partly filled and is not to be used.
bool rangeOf(const json& j, Range& out) {
  const json* r = member(j, "range");
  if (!r) return false;
  const json* s = member(*r, "start");
  const json* e = member(*r, "end");
  return s && e && numberOf(*s, "line", out.start.line) &&
         numberOf(*s, "character", out.start.character) && numberOf(*e, "line", out.end.line) &&
         numberOf(*e, "character", out.end.character);
}

// Empty when the URI is missing; the callers look that up like any other URI.
std::string uriOf(const json& params) {
  std::string uri;
  if (const json* d = member(params, "textDocument")) stringOf(*d, "uri", uri);
  return uri;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The file a file: URI names, or "" for any other URI.
std::string pathOfUri(const std::string& uri) {
  if (uri.rfind("file://", 0) != 0) return "";
  std::string path;
  for (size_t i = 7; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 &&
        hexValue(uri[i + 2]) >= 0) {
      char c = char(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
      // A zero byte would cut the path short wherever it is used as a C string, so such a URI
      // names no file.
      if (c == 0) return "";
      path += c;
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // A URI with a host part leaves a path without a leading slash and is treated as naming no file.
  return path.empty() || path[0] != '/' ? "" : path;
}

// Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes, and a space becomes %20.
// The slash is kept, since it separates the folders.
std::string uriOfPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += char(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

json positionJson(uint32_t line, uint32_t character) {
  return {{"line", line}, {"character", character}};
}

bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// An empty `analysis` means the text changed since the last compile. `publish` says that the
// current diagnostics have not been sent yet, and engineLines is valid only while `analysis` is
// set.
struct Server::Open {
  TextDocument document;
  std::string path;
  std::optional<Analysis> analysis;
  bool publish = true;
  // The document's lines in the engine's set, made with the analysis.
  std::vector<std::string> engineLines;
};

struct Server::Impl {
  Server& self;
  // Declared before `english`, whose initializer reads settings.english from this member; the
  // order must stay.
  ServerSettings settings;
  Writer writer;
  bool initialized = false;
  bool english = false;
  std::map<std::string, Open> documents;
  MIRELBASIC& messages = host::hostMessages();

  Impl(Server& s, ServerSettings st, Writer w)
      : self(s), settings(std::move(st)), writer(std::move(w)), english(settings.english) {}

  void send(const json& message) { writer(dumped(message)); }
  void reply(const json& id, json result) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void fail(const json& id, int code, const std::string& message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }

  // The language is set before each lookup, as initialize can change `english` after the message
  // object was obtained.
  std::string text(int code, const std::string& argument) {
    messages.SETLANGUAGE(english ? messages::MessageLanguage::ENGLISH
                                 : messages::MessageLanguage::GERMAN);
    std::string t = host::messageText(code, argument.empty() ? nullptr : argument.c_str());
    return engineToUtf8(t);
  }

  Open* find(const std::string& uri) {
    auto it = documents.find(uri);
    return it == documents.end() ? nullptr : &it->second;
  }

  // The one place that compiles, and only when an edit dropped the last result. The reference, and
  // the NameInfo pointers taken from it, hold until changed() resets the analysis or the document
  // is closed.
  const Analysis& analysisOf(Open& open) {
    if (!open.analysis) {
      AnalysisSettings as;
      as.includeDirs = settings.includeDirs;
      open.analysis = analyze(open.document, open.path, as);
      open.engineLines.clear();
      // Kept in the compiler's character set, so that the lexer's and the compiler's character
      // indexes fit these lines directly.
      for (uint32_t n = 0; n < open.document.lineCount(); ++n)
        open.engineLines.push_back(engineText(std::string(open.document.line(n))));
    }
    return *open.analysis;
  }

  // Asks for the analysis first, since engineLines is filled along with it. A line past the end
  // gives an empty view; the client may send any number.
  std::string_view engineLine(Open& open, uint32_t line) {
    analysisOf(open);
    return line < open.engineLines.size() ? std::string_view(open.engineLines[line])
                                          : std::string_view();
  }

  std::vector<format::Lexeme> lexemes(Open& open, uint32_t line) {
    std::vector<format::Lexeme> out;
    format::LexLine(engineLine(open, line), out);
    return out;
  }

  // The engine counts characters, the protocol UTF-16 units, so both ends go through utf16Column
  // on their way out.
  json rangeJson(const Open& open, uint32_t line, uint32_t begin, uint32_t end) {
    return {{"start", positionJson(line, open.document.utf16Column(line, begin))},
            {"end", positionJson(line, open.document.utf16Column(line, end))}};
  }
  json rangeJson(const Open& open, const Occurrence& o) {
    return rangeJson(open, o.line, o.begin, o.end);
  }
  json locationJson(const Open& open, const Occurrence& o) {
    return {{"uri", open.document.uri()}, {"range", rangeJson(open, o)}};
  }

  // The range of the token at the engine's 1-based line and column.
  json tokenRange(Open& open, uint32_t line, uint32_t column) {
    // Line or column 0 means unknown and is treated as 1. Column 5 becomes index 4, and with a
    // token at [2, 6) the whole token is marked, not just one character.
    uint32_t l = line ? line - 1 : 0;
    uint32_t index = column ? column - 1 : 0;
    for (const format::Lexeme& x : lexemes(open, l))
      if (x.begin <= index && index < x.end) return rangeJson(open, l, x.begin, x.end);
    // Between tokens, or past the end of the line, a range one character wide is used.
    return rangeJson(open, l, index, index + 1);
  }

  json noteLocation(Open& open, const std::string& file, uint32_t line, uint32_t column) {
    if (file.empty())
      return {{"uri", open.document.uri()}, {"range", tokenRange(open, line, column)}};
    uint32_t l = line ? line - 1 : 0, c = column ? column - 1 : 0;
    // A relative name is taken from the document's folder: "defs.bi" beside "/home/x/main.bas"
    // gives "/home/x/defs.bi". Adding 1 to the place of the slash keeps the slash.
    std::string path = file[0] == '/' || open.path.empty()
                           ? file
                           : open.path.substr(0, open.path.rfind('/') + 1) + file;
    // The other file's text is not at hand, so the columns go out without conversion, as a range
    // of one character.
    return {{"uri", uriOfPath(path)},
            {"range", {{"start", positionJson(l, c)}, {"end", positionJson(l, c + 1)}}}};
  }

  void publish(Open& open) {
    const Analysis& a = analysisOf(open);
    json list = json::array();
    for (const Diagnostic& d : a.diagnostics) {
      json item;
      item["range"] = tokenRange(open, d.line, d.column);
      // Codes are split by FIRST_WARNING: below it severity 1, an error, and from it on severity
      // 2, a warning. formatting() uses the same border.
      item["severity"] = d.code < FIRST_WARNING ? 1 : 2;
      item["code"] = d.code;
      item["source"] = "mirel";
      std::string message = text(d.code, d.argument);
      if (message.empty()) message = "error " + std::to_string(d.code);
      json related = json::array();
      // The range can only point into this document, so the real place in the INCLUDE file is put
      // in front of the message and also attached as a related location that the editor can open.
      if (!d.file.empty()) {
        message = engineToUtf8(d.file) + ":" + std::to_string(d.fileLine) + ": " + message;
        related.push_back(
            {{"location", noteLocation(open, engineToUtf8(d.file), d.fileLine, d.fileColumn)},
             {"message", text(d.code, d.argument)}});
      }
      item["message"] = message;
      for (const Note& n : d.notes)
        related.push_back({{"location", noteLocation(open, engineToUtf8(n.file), n.line, n.column)},
                           {"message", text(n.code, n.argument)}});
      if (!related.empty()) item["relatedInformation"] = related;
      list.push_back(std::move(item));
    }
    // Sent even when the list is empty, since that is what clears the marks of an earlier version
    // in the editor.
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params",
           {{"uri", open.document.uri()},
            {"version", open.document.version()},
            {"diagnostics", list}}}});
    open.publish = false;
  }

  // --- notifications -------------------------------------------------

  void didOpen(const json& params) {
    const json* d = member(params, "textDocument");
    std::string uri, text;
    // A notification has no reply, so a malformed one is dropped without an error.
    if (!d || !stringOf(*d, "uri", uri) || !stringOf(*d, "text", text)) return;
    int64_t version = 0;
    if (const json* v = member(*d, "version"); v && v->is_number_integer())
      version = v->get<int64_t>();
    // emplace does not replace an existing entry, so a document opened a second time must be
    // erased first.
    documents.erase(uri);
    Open& open =
        documents
            .emplace(
                uri,
                Open{TextDocument(uri, std::move(text), version), pathOfUri(uri), {}, true, {}})
            .first->second;
    changed(open);
  }

  void didChange(const json& params) {
    Open* open = find(uriOf(params));
    const json* changes = member(params, "contentChanges");
    if (!open || !changes || !changes->is_array()) return;
    // The changes are applied in the order given, since each range refers to the text the previous
    // change left behind.
    for (const json& change : *changes) {
      std::string text;
      if (!stringOf(change, "text", text)) continue;
      Range range;
      if (member(change, "range")) {
        // A change with an unreadable range is skipped; taken as one without a range, it would
        // replace the whole document by a fragment.
        if (!rangeOf(change, range)) continue;
        open->document.replace(range, text);
      } else {
        open->document.replaceAll(std::move(text));
      }
    }
    if (const json* d = member(params, "textDocument"))
      if (const json* v = member(*d, "version"); v && v->is_number_integer())
        open->document.setVersion(v->get<int64_t>());
    changed(*open);
  }

  // The compile is put off when diagnostics are deferred: a run of queued edits then costs one
  // compile, made by flushDiagnostics or by the next request, instead of one for each keystroke.
  void changed(Open& open) {
    open.analysis.reset();
    open.publish = true;
    if (!self.deferDiagnostics_) publish(open);
  }

  void didClose(const json& params) {
    std::string uri = uriOf(params);
    if (!find(uri)) return;
    documents.erase(uri);
    // The client drops the document's diagnostics with it.
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
  }

  // --- requests ------------------------------------------------------

  json initialize(const json& params) {
    std::string locale;
    // A language given in the settings wins over the client's locale. Otherwise "en" and "en-US"
    // choose English, and any other locale German.
    if (!settings.languageGiven && stringOf(params, "locale", locale))
      english = locale.rfind("en", 0) == 0;
    initialized = true;
    // Must agree with the handler table in request(). Sync kind 2 announces incremental changes,
    // which is why didChange has to deal with ranges.
    json capabilities = {
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"renameProvider", true},
        {"completionProvider", {{"triggerCharacters", {"."}}}},
        {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
        {"documentFormattingProvider", true},
    };
    return {{"capabilities", capabilities}, {"serverInfo", {{"name", "mirel"}}}};
  }

  // The name under the cursor: the program's own, or the lexeme there.
  struct Cursor {
    // `name` is null when no name of the program covers the position; `lexeme` can still be set
    // then, for a keyword or built-in, with `spelling` in the engine's character set.
    Open* open = nullptr;
    uint32_t line = 0, index = 0;
    const NameInfo* name = nullptr;
    std::optional<format::Lexeme> lexeme;
    std::string spelling;
  };

  // On false the error reply has already been sent, so the caller must return without sending
  // another; it passes the result on through `ok`.
  bool cursorOf(const json& params, Cursor& c, const json& id) {
    c.open = find(uriOf(params));
    Position p;
    if (!c.open) return fail(id, INVALID_PARAMS, "unknown document"), false;
    if (!positionOf(params, p)) return fail(id, INVALID_PARAMS, "no position"), false;
    const Analysis& a = analysisOf(*c.open);
    c.line = p.line;
    // The client's UTF-16 column becomes a character index, the unit of both the analysis and the
    // lexemes.
    c.index = c.open->document.characterIndex(p.line, p.character);
    c.name = a.nameAt(c.line, c.index);
    std::string_view line = engineLine(*c.open, c.line);
    for (const format::Lexeme& x : lexemes(*c.open, c.line)) {
      if (x.begin <= c.index && c.index <= x.end &&
          (x.kind == format::LexemeKind::NAME || x.kind == format::LexemeKind::KEYWORD ||
           x.kind == format::LexemeKind::LABEL || x.kind == format::LexemeKind::NUMBER)) {
        c.lexeme = x;
        c.spelling = std::string(line.substr(x.begin, x.end - x.begin));
        // A word that ends at the cursor is taken only provisionally. With words at [0, 5) and [5,
        // 8) and the cursor at 5, the first is noted, then replaced by the second, which really
        // holds the cursor.
        if (x.begin <= c.index && c.index < x.end) break;
      }
    }
    return true;
  }

  // A TYPE's or CLASS's name as its declaration writes it.
  std::string typeSpelling(const Analysis& a, const NameInfo& n) {
    // Without a record type the name of the basic data type is used. Otherwise the declared
    // spelling is found by comparing the compiler's upper-case names, which are the fallback too.
    if (n.typeName.empty()) return typeName(n.dataType);
    for (const NameInfo& t : a.names)
      if ((t.kind == NameKind::TYPE || t.kind == NameKind::CLASS) && t.name == n.typeName)
        return t.spelling;
    return engineToUtf8(n.typeName);
  }

  std::string declarationLine(const Analysis& a, const NameInfo& n) {
    std::string type = typeSpelling(a, n);
    std::string name = n.spelling;
    switch (n.kind) {
      case NameKind::CONSTANT:
        if (n.hasText) return "CONST " + name + " = \"" + n.text + "\"";
        {
          char value[64];
          // Fifteen digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001; whole
          // numbers print without a decimal point.
          std::snprintf(value, sizeof value, "%.15g", n.value);
          return "CONST " + name + " = " + value;
        }
      case NameKind::LABEL:
        return name + ":";
      case NameKind::PROCEDURE:
      case NameKind::METHOD: {
        // SUB and FUNCTION are told apart by the data type alone, and only a FUNCTION gets an AS
        // part with its result type.
        bool sub = n.dataType == 8;
        std::string s = (sub ? "SUB " : "FUNCTION ") + name + "(" + parameterList(a, n) + ")";
        if (!sub) s += std::string(" AS ") + typeName(n.dataType);
        return s;
      }
      case NameKind::TYPE:
        return "TYPE " + name;
      case NameKind::CLASS:
        return "CLASS " + name;
      case NameKind::ARRAY:
        return "DIM " + name + "() AS " + type;
      default:
        // Members are shown as they stand inside a TYPE, without DIM; parameters and COMMON names
        // take the DIM form like variables.
        return (n.kind == NameKind::MEMBER ? "" : "DIM ") + name + " AS " + type;
    }
  }

  // signatureHelp sends these same strings beside the label that parameterList builds from them.
  // An editor finds the active parameter by searching for its text in the label, so both must come
  // from here.
  std::vector<std::string> parameterLabels(const Analysis& a, const NameInfo& n) {
    std::vector<std::string> labels;
    for (uint32_t p : n.parameters)
      if (const NameInfo* param = a.name(p)) {
        std::string type = typeSpelling(a, *param);
        labels.push_back(std::string(param->optional ? "OPTIONAL " : "") +
                         (param->byVal ? "BYVAL " : "") + param->spelling + " AS " + type);
      }
    return labels;
  }

  std::string parameterList(const Analysis& a, const NameInfo& n) {
    std::string s;
    for (const std::string& l : parameterLabels(a, n)) s += (s.empty() ? "" : ", ") + l;
    return s;
  }

  // The words go into hover texts. A kind without a row gives an empty string, so a new NameKind
  // needs a row in the table.
  const char* kindWord(NameKind k) {
    struct KindWords {
      NameKind kind;
      const char* english;
      const char* german;
    };
    static constexpr KindWords WORDS[] = {
        {NameKind::VARIABLE, "variable", "Variable"},
        {NameKind::RECORD_VARIABLE, "variable", "Variable"},
        {NameKind::ARRAY, "array", "Feld"},
        {NameKind::CONSTANT, "constant", "Konstante"},
        {NameKind::LABEL, "label", "Marke"},
        {NameKind::PROCEDURE, "procedure", "Prozedur"},
        {NameKind::TYPE, "record type", "Datentyp"},
        {NameKind::CLASS, "class", "Klasse"},
        {NameKind::MEMBER, "member", "Element"},
        {NameKind::METHOD, "method", "Methode"},
        {NameKind::PARAMETER, "parameter", "Parameter"},
        {NameKind::COMMON, "COMMON", "COMMON"},
    };
    for (const KindWords& w : WORDS)
      if (w.kind == k) return english ? w.english : w.german;
    return "";
  }

  std::string hoverOfName(const Analysis& a, const NameInfo& n) {
    std::string s = "```basic\n" + declarationLine(a, n) + "\n```\n";
    s += kindWord(n.kind);
    // Id 0 means no container or scope, and name(0) returns null, so globals get neither phrase.
    if (const NameInfo* c = a.name(n.container)) s += (english ? " of " : " von ") + c->spelling;
    if (const NameInfo* p = a.name(n.scope))
      s += (english ? ", local in " : ", lokal in ") + p->spelling;
    if (!n.declaredFile.empty())
      s += (english ? ", declared in " : ", deklariert in ") + engineToUtf8(n.declaredFile) + ":" +
           std::to_string(n.declaredLine);
    else if (n.hasDefinition)
      s += (english ? ", declared on line " : ", deklariert in Zeile ") +
           std::to_string(n.definition.line + 1);
    if (n.kind == NameKind::TYPE || n.kind == NameKind::CLASS) {
      // Members are found by their container id in the list of all names; names that do not begin
      // like an identifier are internal and left out.
      for (const NameInfo& m : a.names)
        if (m.container == n.id && !m.name.empty() && identifierStart(m.name[0]))
          s += "\n- `" + declarationLine(a, m) + "`";
    }
    return s;
  }

  std::string hoverOfEntry(const VocabularyEntry& e) {
    std::string s = "```basic\n" + e.signature + "\n```";
    const char* kind = "";
    switch (e.kind) {
      case VocabularyKind::KEYWORD:
        kind = english ? "keyword" : "Schlüsselwort";
        break;
      case VocabularyKind::BUILTIN:
        kind = english ? "built-in function" : "eingebaute Funktion";
        break;
      case VocabularyKind::HOST_COMMAND:
        kind = english ? "host command" : "Hostbefehl";
        break;
      case VocabularyKind::HOST_CONSTANT:
        kind = english ? "host constant" : "Hostkonstante";
        break;
    }
    s += std::string("\n") + kind;
    if (!e.description.empty()) s += ": " + e.description;
    return s;
  }

  // The contract of all handlers: `ok` false means the error has been sent and the result is
  // ignored, while null with `ok` true is a normal answer that says there is nothing to show.
  json hover(const json& params, const json& id, bool& ok) {
    Cursor c;
    if (!(ok = cursorOf(params, c, id))) return nullptr;
    const Analysis& a = analysisOf(*c.open);
    std::string value;
    json range;
    // The program's own name goes first, so a variable that shares its spelling with a vocabulary
    // entry is described as the variable.
    if (c.name) {
      value = hoverOfName(a, *c.name);
    } else if (c.lexeme && c.lexeme->kind != format::LexemeKind::NUMBER) {
      if (const VocabularyEntry* e = findVocabulary(c.spelling)) value = hoverOfEntry(*e);
    }
    if (value.empty()) return nullptr;
    json result = {{"contents", {{"kind", "markdown"}, {"value", value}}}};
    if (c.lexeme) result["range"] = rangeJson(*c.open, c.line, c.lexeme->begin, c.lexeme->end);
    return result;
  }

  json definition(const json& params, const json& id, bool& ok) {
    Cursor c;
    if (!(ok = cursorOf(params, c, id))) return nullptr;
    // Names known only from an INCLUDE file have no place in the document and give null.
    if (!c.name || !c.name->hasDefinition) return nullptr;
    return locationJson(*c.open, c.name->definition);
  }

  json references(const json& params, const json& id, bool& ok) {
    Cursor c;
    if (!(ok = cursorOf(params, c, id))) return nullptr;
    json list = json::array();
    if (!c.name) return list;
    // The declaration is among the references and is left out only when the client asks for that.
    bool withDeclaration = true;
    if (const json* context = member(params, "context"))
      if (const json* d = member(*context, "includeDeclaration"); d && d->is_boolean())
        withDeclaration = d->get<bool>();
    for (const Occurrence& o : c.name->references) {
      if (!withDeclaration && c.name->hasDeclaration && o == c.name->declaration) continue;
      list.push_back(locationJson(*c.open, o));
    }
    return list;
  }

  json rename(const json& params, const json& id, bool& ok) {
    Cursor c;
    if (!(ok = cursorOf(params, c, id))) return nullptr;
    std::string newName;
    // Cleared here because each return up to the point where it is set again has just sent an
    // error.
    ok = false;
    if (!stringOf(params, "newName", newName))
      return fail(id, INVALID_PARAMS, "no newName"), nullptr;
    if (!c.name) {
      std::string what = c.lexeme && findVocabulary(c.spelling)
                             ? "'" + c.spelling + "' is a name of the language or its host"
                             : "no name of the program here";
      return fail(id, REQUEST_FAILED, "cannot rename: " + what), nullptr;
    }
    bool valid = !newName.empty() && identifierStart(newName[0]);
    // Finds where the type suffix starts: for "Total%" this is 5, and for "Total" it equals the
    // length, 5 as well. Only the part before it must be letters, digits or underscores.
    size_t suffixAt = newName.size();
    while (suffixAt > 0 && std::strchr("%&!#$@", newName[suffixAt - 1])) --suffixAt;
    for (size_t i = 0; i < suffixAt; ++i)
      valid = valid && (std::isalnum(static_cast<unsigned char>(newName[i])) || newName[i] == '_');
    // Line-number labels consist of digits alone, so "100" is accepted for a label although it
    // fails the test for identifiers.
    if (c.name->kind == NameKind::LABEL && !newName.empty() &&
        std::all_of(newName.begin(), newName.end(),
                    [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
      valid = true;
    if (!valid)
      return fail(id, REQUEST_FAILED, "cannot rename: '" + newName + "' is not a name"), nullptr;
    if (findVocabulary(newName))
      return fail(id, REQUEST_FAILED, "cannot rename: '" + newName + "' is a reserved name"),
             nullptr;
    ok = true;
    // A new name without a suffix leaves the old ones standing: renaming Count% to Total cuts the
    // range back to "Count" and gives "Total%". A new name with its own suffix replaces the old
    // suffix as well.
    bool keepSuffix = suffixAt == newName.size();
    json edits = json::array();
    for (const Occurrence& o : c.name->references) {
      Occurrence r = o;
      std::string_view line = engineLine(*c.open, o.line);
      if (keepSuffix)
        while (r.end > r.begin + 1 && r.end <= line.size() &&
               std::strchr("%&!#$@", line[r.end - 1]))
          --r.end;
      edits.push_back({{"range", rangeJson(*c.open, r)}, {"newText", newName}});
    }
    return {{"changes", {{c.open->document.uri(), edits}}}};
  }

  json symbolJson(Open& open, const Analysis& a, const NameInfo& n, int kind) {
    // Keeps the end from lying before the definition, since the protocol wants the selection range
    // inside the full range.
    uint32_t endLine = std::max(n.bodyEndLine, n.definition.line);
    // The full range starts at column 0 of the definition line. The huge end column relies on
    // utf16Column stopping at the end of the line.
    json s = {{"name", n.spelling},
              {"kind", kind},
              {"range",
               {{"start", positionJson(n.definition.line, 0)},
                {"end", positionJson(endLine, open.document.utf16Column(endLine, 1u << 30))}}},
              {"selectionRange", rangeJson(open, n.definition)},
              {"detail", declarationLine(a, n)}};
    return s;
  }

  json documentSymbols(const json& params, const json& id, bool& ok) {
    Open* open = find(uriOf(params));
    if (!(ok = open != nullptr)) return fail(id, INVALID_PARAMS, "unknown document"), nullptr;
    const Analysis& a = analysisOf(*open);
    json list = json::array();
    for (const NameInfo& n : a.names) {
      // Members are not listed at the top level but below their TYPE or CLASS; names without a
      // place in the document have no range to give.
      if (!n.hasDefinition || n.container != 0 || n.name.empty()) continue;
      int kind = 0;
      switch (n.kind) {
        case NameKind::PROCEDURE:
          kind = SYM_FUNCTION;
          break;
        case NameKind::TYPE:
          kind = SYM_STRUCT;
          break;
        case NameKind::CLASS:
          kind = SYM_CLASS;
          break;
        case NameKind::LABEL:
          kind = SYM_KEY;
          break;
        default:
          // Continues the loop over the names, not the switch: variables, constants and arrays
          // stay out of the outline.
          continue;
      }
      json s = symbolJson(*open, a, n, kind);
      if (n.kind == NameKind::TYPE || n.kind == NameKind::CLASS) {
        json children = json::array();
        for (const NameInfo& m : a.names)
          if (m.container == n.id && m.hasDefinition && !m.name.empty() &&
              identifierStart(m.name[0]))
            children.push_back(
                symbolJson(*open, a, m, m.kind == NameKind::METHOD ? SYM_METHOD : SYM_FIELD));
        s["children"] = children;
      }
      list.push_back(std::move(s));
    }
    return list;
  }

  // The program's name `key` as seen on `line`: a local of the procedure
  // there first, then a global.
  const NameInfo* visibleName(const Analysis& a, const std::string& key, uint32_t line) {
    uint32_t procedure = a.procedureAt(line);
    const NameInfo* global = nullptr;
    for (const NameInfo& n : a.names) {
      if (n.container != 0 || n.name.empty() || nameKey(n.name) != key) continue;
      // A local wins at once. A global is only remembered, because the local that hides it may
      // come later in the list.
      if (n.scope == procedure && procedure != 0) return &n;
      if (n.scope == 0 && !global) global = &n;
    }
    return global;
  }

  // Kinds without an entry of their own, such as parameters and arrays, are offered as variables.
  int completionKind(NameKind k) {
    switch (k) {
      case NameKind::PROCEDURE:
        return CI_FUNCTION;
      case NameKind::METHOD:
        return CI_METHOD;
      case NameKind::MEMBER:
        return CI_FIELD;
      case NameKind::TYPE:
        return CI_STRUCT;
      case NameKind::CLASS:
        return CI_CLASS;
      case NameKind::CONSTANT:
        return CI_CONSTANT;
      default:
        return CI_VARIABLE;
    }
  }

  json completion(const json& params, const json& id, bool& ok) {
    Open* open = find(uriOf(params));
    Position p;
    // The comma expression clears `ok`, sends the error and yields the null result in one
    // statement.
    if (!open) return ok = false, fail(id, INVALID_PARAMS, "unknown document"), nullptr;
    if (!positionOf(params, p)) return ok = false, fail(id, INVALID_PARAMS, "no position"), nullptr;
    ok = true;
    const Analysis& a = analysisOf(*open);
    std::string_view line = engineLine(*open, p.line);
    // Held to the length of the line, because the scans below read the characters before it.
    uint32_t index = std::min<uint32_t>(open->document.characterIndex(p.line, p.character),
                                        uint32_t(line.size()));
    // Steps back over the word being typed, only to see whether a dot stands before it. The typed
    // part does not filter the list, which leaves the matching to the editor.
    uint32_t start = index;
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '_'))
      --start;
    json items = json::array();
    if (start > 0 && line[start - 1] == '.') {
      // Members of the record or object before the dot.
      uint32_t end = start - 1, begin = end;
      while (begin > 0 && (std::isalnum(static_cast<unsigned char>(line[begin - 1])) ||
                           line[begin - 1] == '_' || std::strchr("%&!#$", line[begin - 1])))
        --begin;
      // The compiler may have recorded nothing for an unfinished line such as "p.", so the name
      // before the dot is looked up by its spelling when its place is unknown.
      const NameInfo* variable = a.nameAt(p.line, begin);
      if (!variable || variable->references.empty())
        variable = visibleName(a, nameKey(line.substr(begin, end - begin)), p.line);
      const NameInfo* type = nullptr;
      if (variable && !variable->typeName.empty())
        for (const NameInfo& n : a.names)
          if ((n.kind == NameKind::TYPE || n.kind == NameKind::CLASS) &&
              n.name == variable->typeName)
            type = &n;
      if (type)
        for (const NameInfo& m : a.names)
          if (m.container == type->id && !m.name.empty() && identifierStart(m.name[0]))
            items.push_back({{"label", m.spelling},
                             {"kind", completionKind(m.kind)},
                             {"detail", declarationLine(a, m)}});
      // Returned even when the type is unknown: after a dot an empty list is better than keywords
      // and globals that cannot stand there.
      return {{"isIncomplete", false}, {"items", items}};
    }
    for (const VocabularyEntry& e : vocabulary()) {
      int kind = e.kind == VocabularyKind::KEYWORD         ? CI_KEYWORD
                 : e.kind == VocabularyKind::HOST_CONSTANT ? CI_CONSTANT
                                                           : CI_FUNCTION;
      json item = {{"label", e.name}, {"kind", kind}, {"detail", e.signature}};
      if (!e.description.empty()) item["documentation"] = e.description;
      items.push_back(std::move(item));
    }
    uint32_t procedure = a.procedureAt(p.line);
    std::set<std::string> seen;
    for (const NameInfo& n : a.names) {
      if (n.name.empty() || !identifierStart(n.name[0]) || n.container != 0 || !n.hasDefinition)
        continue;
      if (n.kind == NameKind::LABEL) continue;
      // Locals are offered only inside their own procedure. At module level `procedure` is 0,
      // which lets only globals through.
      if (n.scope != 0 && n.scope != procedure) continue;
      // Inside a procedure a global variable is seen only when SHARED.
      bool variable = n.kind == NameKind::VARIABLE || n.kind == NameKind::ARRAY ||
                      n.kind == NameKind::RECORD_VARIABLE;
      if (procedure != 0 && n.scope == 0 && variable && !n.everywhere) continue;
      // Each compiler name is offered once, and the first in the list is the one shown.
      if (!seen.insert(n.name).second) continue;
      items.push_back({{"label", n.spelling},
                       {"kind", completionKind(n.kind)},
                       {"detail", declarationLine(a, n)}});
    }
    return {{"isIncomplete", false}, {"items", items}};
  }

  json signatureHelp(const json& params, const json& id, bool& ok) {
    Open* open = find(uriOf(params));
    Position p;
    if (!open) return ok = false, fail(id, INVALID_PARAMS, "unknown document"), nullptr;
    if (!positionOf(params, p)) return ok = false, fail(id, INVALID_PARAMS, "no position"), nullptr;
    ok = true;
    const Analysis& a = analysisOf(*open);
    std::string_view whole = engineLine(*open, p.line);
    uint32_t index = std::min<uint32_t>(open->document.characterIndex(p.line, p.character),
                                        uint32_t(whole.size()));
    // Only the text before the cursor is lexed, so commas behind it do not move the active
    // parameter.
    std::string_view line = whole.substr(0, index);
    std::vector<format::Lexeme> lx;
    format::LexLine(line, lx);
    // Back from the cursor to the unmatched '(' of the call, counting the
    // commas on its level; without one, the statement's first name.
    int depth = 0;
    uint32_t active = 0;
    std::string callee;
    size_t statementStart = 0;
    // For `MID$(LEFT$(a$, 2), ` the scan from the right counts the last comma, goes to depth 1 at
    // ')', passes over the inner comma, returns to 0 at the '(' of LEFT$ and stops at the next
    // '('. The callee is MID$ and the active parameter index 1.
    for (size_t i = lx.size(); i-- > 0;) {
      const format::Lexeme& l = lx[i];
      if (l.kind != format::LexemeKind::SYMBOL) continue;
      if (l.code == ')')
        ++depth;
      else if (l.code == '(') {
        if (depth == 0) {
          // A '(' that follows neither a name nor a keyword only groups an expression; the callee
          // stays empty and the statement form is tried.
          if (i > 0 && (lx[i - 1].kind == format::LexemeKind::NAME ||
                        lx[i - 1].kind == format::LexemeKind::KEYWORD))
            callee = std::string(line.substr(lx[i - 1].begin, lx[i - 1].end - lx[i - 1].begin));
          break;
        }
        --depth;
      } else if (l.code == ',' && depth == 0) {
        ++active;
      } else if (l.code == ':' && depth == 0) {
        // A colon ends the previous statement, so the search for a statement call begins after it
        // and not at the start of the line.
        statementStart = i + 1;
        break;
      }
    }
    if (callee.empty()) {
      // A SUB or host command called as a statement: NAME a, b or CALL NAME a, b.
      active = 0;
      size_t i = statementStart;
      while (i < lx.size() && lx[i].kind == format::LexemeKind::LABEL) ++i;
      if (i < lx.size() && lx[i].kind == format::LexemeKind::KEYWORD &&
          nameKey(line.substr(lx[i].begin, lx[i].end - lx[i].begin)) == "CALL")
        ++i;
      // While the cursor still touches the name it is being typed, and no parameter is active yet.
      if (i >= lx.size() || lx[i].kind != format::LexemeKind::NAME || lx[i].end >= index)
        return nullptr;
      callee = std::string(line.substr(lx[i].begin, lx[i].end - lx[i].begin));
      int level = 0;
      // Counts forward this time. In `DrawBox 1, MAX(2, 3), ` the comma inside the parentheses is
      // at level 1 and ignored, so the active index is 2.
      for (size_t j = i + 1; j < lx.size(); ++j) {
        if (lx[j].kind != format::LexemeKind::SYMBOL) continue;
        if (lx[j].code == '(')
          ++level;
        else if (lx[j].code == ')')
          --level;
        else if (lx[j].code == ',' && level == 0)
          ++active;
      }
    }
    std::string label;
    std::vector<std::string> parameters;
    const NameInfo* own = visibleName(a, nameKey(callee), p.line);
    if (own && (own->kind == NameKind::PROCEDURE || own->kind == NameKind::METHOD)) {
      label = declarationLine(a, *own);
      parameters = parameterLabels(a, *own);
    } else if (own) {
      // A name of the program hides a built-in of the same spelling, so an array or variable gives
      // no help instead of the wrong signature.
      return nullptr;
    } else if (const VocabularyEntry* e = findVocabulary(callee);
               e &&
               (e->kind == VocabularyKind::BUILTIN || e->kind == VocabularyKind::HOST_COMMAND)) {
      label = e->signature;
      parameters = e->parameters;
    } else {
      return nullptr;
    }
    json ps = json::array();
    for (const std::string& s : parameters) ps.push_back({{"label", s}});
    return {{"signatures", {{{"label", label}, {"parameters", ps}}}},
            {"activeSignature", 0},
            {"activeParameter", active}};
  }

  json formatting(const json& params, const json& id, bool& ok) {
    Open* open = find(uriOf(params));
    if (!open) return ok = false, fail(id, INVALID_PARAMS, "unknown document"), nullptr;
    const Analysis& a = analysisOf(*open);
    // Any error stops the formatting, while warnings do not.
    for (const Diagnostic& d : a.diagnostics)
      if (d.code < FIRST_WARNING)
        return ok = false, fail(id, REQUEST_FAILED, "not formatted: the program has errors"),
               nullptr;
    format::FormatOptions options;
    if (const json* o = member(params, "options")) {
      uint32_t tab = 0;
      // A tab size outside 1 to 16, or one that is not a number, leaves the formatter's default in
      // place.
      if (numberOf(*o, "tabSize", tab) && tab >= 1 && tab <= 16) options.indentWidth = int(tab);
    }
    format::FormatResult result = format::FormatSource(engineText(open->document.text()), options);
    if (result.status != 0)
      return ok = false, fail(id, REQUEST_FAILED, text(result.status, "")), nullptr;
    ok = true;
    json edits = json::array();
    // An empty list tells the editor to leave the text and its undo history alone.
    if (!result.changed) return edits;
    // Lines count from 0, so the line count names the line after the last. The range from 0 to it
    // covers the whole document, which one edit replaces.
    uint32_t last = open->document.lineCount();
    edits.push_back({{"range", {{"start", positionJson(0, 0)}, {"end", positionJson(last, 0)}}},
                     {"newText", engineToUtf8(result.text)}});
    return edits;
  }

  void request(const std::string& method, const json& id, const json& params) {
    // The order of these checks matters: after shutdown every request is refused, initialize
    // included, and before initialize nothing else is served.
    if (self.shutdown_) return fail(id, INVALID_REQUEST, "the server was shut down");
    if (method == "initialize") return reply(id, initialize(params));
    if (!initialized) return fail(id, SERVER_NOT_INITIALIZED, "initialize first");
    if (method == "shutdown") {
      self.shutdown_ = true;
      return reply(id, nullptr);
    }
    using Handler = json (Impl::*)(const json&, const json&, bool&);
    static const std::map<std::string, Handler> handlers = {
        {"textDocument/hover", &Impl::hover},
        {"textDocument/definition", &Impl::definition},
        {"textDocument/references", &Impl::references},
        {"textDocument/rename", &Impl::rename},
        {"textDocument/documentSymbol", &Impl::documentSymbols},
        {"textDocument/completion", &Impl::completion},
        {"textDocument/signatureHelp", &Impl::signatureHelp},
        {"textDocument/formatting", &Impl::formatting},
    };
    auto it = handlers.find(method);
    if (it == handlers.end()) return fail(id, METHOD_NOT_FOUND, "unknown method " + method);
    // Compiled here, ahead of the handler, so that the check for cancellation after it catches ids
    // that came during the compile. The handler then finds the cached analysis.
    if (Open* open = find(uriOf(params))) analysisOf(*open);
    // The compile is the slow stage: a cancellation that came meanwhile wins.
    if (self.takeCancelled(dumped(id))) return fail(id, REQUEST_CANCELLED, "cancelled");
    bool ok = true;
    json result = (this->*(it->second))(params, id, ok);
    // When `ok` is false the handler has sent its error already, and a second answer to the same
    // id would break the protocol.
    if (ok) reply(id, std::move(result));
  }

  void notification(const std::string& method, const json& params) {
    // Taken before the check below, so exit works without initialize and after shutdown; runServer
    // ends once it is noted.
    if (method == "exit") {
      self.exited_ = true;
      return;
    }
    if (!initialized || self.shutdown_) return;
    if (method == "textDocument/didOpen")
      didOpen(params);
    else if (method == "textDocument/didChange")
      didChange(params);
    else if (method == "textDocument/didClose")
      didClose(params);
    // $/cancelRequest is taken by the reader; anything else is ignored.
  }
};

Server::Server(ServerSettings settings, Writer writer)
    : impl_(std::make_unique<Impl>(*this, std::move(settings), std::move(writer))) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which only this file
// has.
Server::~Server() = default;

void Server::cancel(const std::string& id) {
  std::lock_guard<std::mutex> lock(cancelMutex_);
  // Called from the reader thread too, hence the lock. An id cancelled after its answer is not
  // taken out again, so the cap keeps such leftovers from piling up over a long session.
  if (cancelled_.size() < 10000) cancelled_.insert(id);
}

bool Server::takeCancelled(const std::string& id) {
  std::lock_guard<std::mutex> lock(cancelMutex_);
  // Removes the mark as it reports it, so a later request that uses the same id is not cancelled
  // by it.
  return cancelled_.erase(id) > 0;
}

std::optional<std::string> Server::cancelledId(const std::string& body) {
  // A cheap text search first: the reader calls this for each message, and parsing large document
  // bodies twice would be slow. The parse below is still needed, since the words may merely stand
  // inside a document's text.
  if (body.find("$/cancelRequest") == std::string::npos) return std::nullopt;
  json message = json::parse(body, nullptr, false);
  std::string method;
  if (message.is_discarded() || !stringOf(message, "method", method) || method != "$/cancelRequest")
    return std::nullopt;
  const json* params = member(message, "params");
  const json* id = params ? member(*params, "id") : nullptr;
  if (!id || !(id->is_number_integer() || id->is_string())) return std::nullopt;
  // Uses the same text form as the check in handle(), or the ids would not match.
  return dumped(*id);
}

void Server::badFrame(const std::string& problem) {
  // The id is null because the frame could not be read and its request is unknown.
  impl_->fail(nullptr, PARSE_ERROR, "bad message frame: " + problem);
}

void Server::handle(const std::string& body) {
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) return impl_->fail(nullptr, PARSE_ERROR, "the message is not JSON");
  json id = nullptr;
  if (const json* i = member(message, "id")) id = *i;
  std::string method;
  bool hasMethod = stringOf(message, "method", method);
  bool validId = id.is_null() || id.is_number_integer() || id.is_string();
  // An id must be null, an integer or a string, and the message must carry a method or be a
  // response. An invalid id is not sent back; the error goes out with null.
  if (!message.is_object() || !validId ||
      (!hasMethod && !member(message, "result") && !member(message, "error")))
    return impl_->fail(validId ? id : json(nullptr), INVALID_REQUEST,
                       "not a request or notification");
  if (!hasMethod) return;  // an answer to a request the server never makes
  json params = json::object();
  if (const json* p = member(message, "params")) params = *p;
  try {
    // The presence of "id" makes it a request, even when its value is null; without one nothing
    // may be answered.
    if (member(message, "id")) {
      if (method == "$/cancelRequest") return;
      // Catches a cancellation that came while the request was still queued, before any compile is
      // spent on it. request() checks again after the compile.
      if (takeCancelled(dumped(id))) return impl_->fail(id, REQUEST_CANCELLED, "cancelled");
      impl_->request(method, id, params);
    } else if (method == "$/cancelRequest") {
      // The reader has noted this id already. Adding it again could leave a mark behind after the
      // request was answered.
      if (cancelsTakenByReader_) return;
      if (std::optional<std::string> cancelled = cancelledId(body)) cancel(*cancelled);
    } else {
      impl_->notification(method, params);
    }
  } catch (const std::exception& e) {
    // An exception in a handler costs only this message and not the session. A failed notification
    // stays silent.
    if (member(message, "id")) impl_->fail(id, INTERNAL_ERROR, e.what());
  }
}

// Does the sending that changed() puts off. publish() clears the flag, so calling this again
// without new edits sends nothing.
void Server::flushDiagnostics() {
  for (auto& [uri, open] : impl_->documents)
    if (open.publish) impl_->publish(open);
}

int runServer(const ServerSettings& settings) {
  // Guards `queue` and `ended`, which the reader thread and the main loop share.
  std::mutex mutex;
  std::condition_variable ready;
  struct Item {
    // Set for a frame that could not be read; `text` then holds the problem instead of a body.
    bool bad;
    std::string text;
  };
  std::deque<Item> queue;
  bool ended = false;
  // Called only from the main thread, so output needs no lock and frames cannot mix. It is flushed
  // after each message, since the client waits for whole ones.
  Server server(settings, [](const std::string& body) {
    std::string framed = frameMessage(body);
    std::fwrite(framed.data(), 1, framed.size(), stdout);
    std::fflush(stdout);
  });
  // Both switches are set before the reader starts, so no message is handled under the other
  // settings.
  server.setDeferDiagnostics(true);
  server.setCancelsTakenByReader(true);
  // The reader takes cancellations at once, so that a request still waiting
  // behind a slow one is answered as cancelled.
  std::thread reader([&] {
    FrameReader frames;
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      // A signal that interrupts the read is not the end of the input, so the read is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      frames.feed(std::string_view(buffer, size_t(n)));
      std::string body;
      // One read may bring several frames or only part of one; all complete ones are taken out
      // before reading again.
      for (FrameReader::Result r; (r = frames.next(body)) != FrameReader::Result::NEED_MORE;) {
        if (r == FrameReader::Result::MESSAGE)
          if (std::optional<std::string> id = Server::cancelledId(body)) server.cancel(*id);
        // Locked only now, after the cancellation was noted and the framing done, so the main loop
        // is held up just for the push.
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back({r == FrameReader::Result::BAD_FRAME, std::move(body)});
        ready.notify_one();
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the mutex, so that the main loop cannot miss it between testing its condition and
    // going to sleep.
    ended = true;
    ready.notify_one();
  });
  reader.detach();
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Diagnostics are published only when nothing is waiting, so edits that arrive close
      // together share a compile. The lock is released meanwhile to let the reader go on queueing.
      if (queue.empty()) {
        lock.unlock();
        server.flushDiagnostics();
        lock.lock();
      }
      // The condition is tested before sleeping, so a message queued during the flush is seen at
      // once.
      ready.wait(lock, [&] { return !queue.empty() || ended; });
      // Reached only when the input has ended and the queue is used up, so messages read before
      // the end are still handled.
      if (queue.empty()) break;
      item = std::move(queue.front());
      queue.pop_front();
    }
    if (item.bad)
      server.badFrame(item.text);
    else
      server.handle(item.text);
    if (server.exited()) return server.exitStatus();
  }
  // The input ended without an exit notification, which is reported as a failure.
  return 1;
}

}  // namespace mirel::lsp
