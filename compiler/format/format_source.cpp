/*
 * Rewrites a source text line by line with uniform case, blanks and indentation. FormatSource
 * builds a Formatter, whose Run makes three passes over the lines: lex them and collect the
 * declared procedure names, fix one spelling for each name, then write. Each pass needs the one
 * before it finished for the whole text, because a procedure may be declared below its first use.
 * FormatLine joins the respelt lexemes, and when it returns false Run copies the original line
 * instead.
 */
#include "compiler/format/format_source.h"

#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/error_codes.h"
#include "compiler/expressions/builtin_table.h"
#include "compiler/format/block_depth.h"
#include "compiler/format/source_lexer.h"
#include "compiler/scanner/scan_state.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"

namespace mirel::format {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = Upper(c);
  return s;
}

bool IsSuffix(char c) { return c == '%' || c == '&' || c == '#' || c == '$' || c == '!'; }

// A name without its type suffix, or a name label without its colon.
std::string_view BaseName(std::string_view text) {
  // Removes at most one character. `Count%` and `count$` therefore share the key COUNT and get the
  // same spelling, each keeping its own suffix.
  if (!text.empty() && (IsSuffix(text.back()) || text.back() == ':')) text.remove_suffix(1);
  return text;
}

bool IsVocabulary(const std::string& upper) {
  return FindProcEntry(BuiltinTable, upper.c_str()) != nullptr ||
         FindHostCommand(upper.c_str()) != nullptr || FindHostConstant(upper.c_str()) != nullptr;
}

// Both views normally point into the caller's text, which must outlive the Formatter. Lexeme
// offsets count from the start of `text`, not of the whole source.
struct SourceLine {
  std::string_view text;  // without the line end
  std::string_view end;   // "\n", "\r\n" or "" for a last line without one
  bool lexed = false;
  std::vector<Lexeme> lexemes;
};

bool IsSymbol(const Lexeme& l, char c) {
  return l.kind == LexemeKind::SYMBOL && l.code == uint8_t(c);
}
bool IsKeyword(const Lexeme& l, uint16_t code) {
  return l.kind == LexemeKind::KEYWORD && l.code == code;
}
bool IsOperator(const Lexeme& l) {
  return l.kind == LexemeKind::KEYWORD && l.code >= TK_POWER && l.code <= TK_IMP &&
         l.code != TK_NOT;
}
// A lexeme after which '+' and '-' are binary.
bool EndsOperand(const Lexeme& l) {
  return l.kind == LexemeKind::NAME || l.kind == LexemeKind::NUMBER ||
         l.kind == LexemeKind::STRING || IsSymbol(l, ')');
}

// Declared names, spellings and open blocks pile up over one text and are not reset, so each text
// needs an object of its own, as FormatSource gives it.
class Formatter {
 public:
  Formatter(std::string_view text, const FormatOptions& options) : options_(options) {
    Split(text);
  }

  FormatResult Run() {
    FormatResult result;
    for (SourceLine& line : lines_) {
      // When lexing fails, the lexemes found before the offending character remain and still count
      // for names and block depth.
      line.lexed = LexLine(line.text, line.lexemes);
      CollectDeclared(line);
    }
    for (const SourceLine& line : lines_) CollectNames(line);
    for (const SourceLine& line : lines_) {
      std::string formatted;
      bool kept = !FormatLine(line, formatted);
      if (kept) {
        ++result.keptLines;
        // FormatLine may have written part of the line before giving up; assign replaces that
        // remainder.
        formatted.assign(line.text);
      }
      result.text += formatted;
      // A last line without an end gains "\n", so such a text is reported as changed even if
      // nothing else differs. An empty text has no lines and stays empty.
      result.text += line.end.empty() ? std::string_view("\n") : line.end;
    }
    return result;
  }

 private:
  void Split(std::string_view text) {
    size_t start = 0;
    // A text that ends in LF stops here with start at its size, so no empty extra line is added.
    while (start < text.size()) {
      size_t lf = text.find('\n', start);
      SourceLine line;
      if (lf == std::string_view::npos) {
        line.text = text.substr(start);
        start = text.size();
        // A last line ended by CR alone gets the CR LF it was meant to have,
        // so that formatting it again sees the same line.
        if (!line.text.empty() && line.text.back() == '\r') {
          line.text.remove_suffix(1);
          line.end = "\r\n";
        }
      } else {
        line.text = text.substr(start, lf - start);
        line.end = text.substr(lf, 1);
        start = lf + 1;
        if (!line.text.empty() && line.text.back() == '\r') {
          line.text.remove_suffix(1);
          // The CR sits just before the LF: in "A\r\nB" lf is 2, so the text is "A" and the end is
          // the two characters from 1.
          line.end = text.substr(lf - 1, 2);
        }
      }
      lines_.push_back(std::move(line));
    }
  }

  // Procedures the program defines or declares keep their own spelling,
  // even when a built-in function or host command has the same name.
  void CollectDeclared(const SourceLine& line) {
    // Starts at 1 because each lexeme is judged by the one before it.
    for (size_t i = 1; i < line.lexemes.size(); ++i) {
      const Lexeme& l = line.lexemes[i];
      const Lexeme& before = line.lexemes[i - 1];
      if (l.kind == LexemeKind::NAME &&
          (IsKeyword(before, TK_SUB) || IsKeyword(before, TK_FUNCTION) ||
           IsKeyword(before, TK_DEF)))
        declared_.insert(UpperCase(BaseName(line.text.substr(l.begin, l.end - l.begin))));
    }
  }

  void CollectNames(const SourceLine& line) {
    for (const Lexeme& l : line.lexemes) {
      if (l.kind != LexemeKind::NAME && l.kind != LexemeKind::LABEL) continue;
      std::string_view text = line.text.substr(l.begin, l.end - l.begin);
      std::string_view base = BaseName(text);
      // Line numbers are labels too, but have no case to unify; Spell finds no entry for them and
      // returns them unchanged.
      if (base.empty() || (base[0] >= '0' && base[0] <= '9')) continue;
      std::string key = UpperCase(base);
      // The first occurrence wins: after `Total`, a later `TOTAL%` is written `Total%`.
      if (spelling_.count(key)) continue;
      bool vocabulary = !declared_.count(key) && IsVocabulary(key);
      spelling_.emplace(key, vocabulary ? key : std::string(base));
    }
  }

  // Changes case only, so the result has the length of `text`. Strings, DATA items and symbols
  // fall to the default and stay as they are, since their case may be program data.
  std::string Spell(std::string_view text, const Lexeme& l) const {
    switch (l.kind) {
      case LexemeKind::KEYWORD:
      case LexemeKind::NUMBER:
        return UpperCase(text);
      case LexemeKind::NAME:
      case LexemeKind::LABEL: {
        std::string_view base = BaseName(text);
        auto found = spelling_.find(UpperCase(base));
        if (found == spelling_.end()) return std::string(text);
        return found->second + std::string(text.substr(base.size()));
      }
      default:
        return std::string(text);
    }
  }

  // The blanks between two lexemes of a statement.
  static bool SpaceBetween(const Lexeme* before, const Lexeme& a, const Lexeme& b) {
    // The first matching test decides, so the order matters: in `F(-1)` the rule for '(' must come
    // before the one that puts blanks around operators.
    if (IsKeyword(b, TK_COLON)) return IsSymbol(a, ',') || IsSymbol(a, ';');
    if (IsSymbol(b, ',') || IsSymbol(b, ';')) return false;
    if (IsSymbol(a, ',') || IsSymbol(a, ';') || IsKeyword(a, TK_COLON)) return true;
    if (IsSymbol(a, '(') || IsSymbol(b, ')')) return false;
    if (IsSymbol(a, '.') || IsSymbol(b, '.')) return false;
    if (IsSymbol(a, '#')) return false;
    // In `A - -1` the first minus follows a name and is binary; the second follows an operator, so
    // it is a sign and stays against the 1.
    bool aUnary = (IsKeyword(a, TK_PLUS) || IsKeyword(a, TK_MINUS)) &&
                  (before == nullptr || !EndsOperand(*before));
    if (aUnary) return false;
    if (IsOperator(a) || IsOperator(b)) return true;
    if (IsSymbol(b, '(')) {
      // SUB Show (A): the parameter list of a header keeps its blank.
      bool header = before && (IsKeyword(*before, TK_SUB) || IsKeyword(*before, TK_FUNCTION));
      // `A(1)` closes up, while a parenthesis after a keyword, as in `IF (A`, keeps its blank.
      return header || !(a.kind == LexemeKind::NAME || IsSymbol(a, ')'));
    }
    return true;
  }

  // Whether `a` written directly before `b` would scan as other lexemes.
  static bool WouldJoin(const std::string& a, const std::string& b, bool firstOfLine) {
    // A number or a name with a colon reads as a label at the start of a line, so elsewhere a
    // leading "( " keeps the trial out of that position; its '(' is the one lexeme skipped below.
    // For '.' and '5' the trial "( .5" gives two lexemes instead of three, so they must stay
    // apart.
    std::string both = firstOfLine ? a + b : "( " + a + b;
    std::vector<Lexeme> lexemes;
    if (!LexLine(both, lexemes)) return true;
    size_t skip = firstOfLine ? 0 : 1;
    // The count alone is not enough: the second lexeme must also begin exactly where `b` does.
    return lexemes.size() != skip + 2 || lexemes[skip + 1].begin != both.size() - b.size();
  }

  // False when the line is kept as written.
  bool FormatLine(const SourceLine& line, std::string& out) {
    const std::vector<Lexeme>& all = line.lexemes;
    size_t first = 0, last = all.size();
    const Lexeme* label = nullptr;
    const Lexeme* comment = nullptr;
    if (last > 0 && all[0].kind == LexemeKind::LABEL) label = &all[first++];
    // The comparison with `first` also keeps all[last - 1] in range on a blank line.
    if (last > first && all[last - 1].kind == LexemeKind::COMMENT) comment = &all[--last];

    std::vector<std::vector<Lexeme>> statements(1);
    for (size_t i = first; i < last; ++i) {
      if (IsKeyword(all[i], TK_COLON)) {
        statements.emplace_back();
      } else {
        statements.back().push_back(all[i]);
      }
    }
    // Must run before the line can be rejected: a line kept as written still opens and closes
    // blocks for the lines below it.
    int depth = blocks_.TakeLine(line.text, statements);
    if (!line.lexed || line.text.size() > size_t(LINE_CAPACITY)) return false;

    if (label) {
      out += Spell(Text(line, *label), *label);
    } else if (first < last || comment) {
      // Labels start at the margin instead. A line of blanks alone gets nothing and comes out
      // empty.
      out.append(size_t(depth * options_.indentWidth), ' ');
    }
    const Lexeme* previous = label;
    const Lexeme* beforePrevious = nullptr;
    std::string previousText = label ? out : std::string();
    // Walks the lexemes rather than `statements`, from which the colons were dropped.
    for (size_t i = first; i < last; ++i) {
      const Lexeme& l = all[i];
      std::string text = Spell(Text(line, l), l);
      if (previous) {
        // A label is always followed by one blank; elsewhere the lexeme two back tells a sign from
        // a binary operator.
        bool space = previous == label || SpaceBetween(beforePrevious, *previous, l);
        // DATA items end at ':' whatever touches them.
        if (!space && previous->kind != LexemeKind::DATA &&
            WouldJoin(previousText, text, previous == &all[0]))
          space = true;
        if (space) out += ' ';
      }
      out += text;
      beforePrevious = previous;
      previous = &l;
      previousText = std::move(text);
    }
    if (comment) {
      std::string_view text = Text(line, *comment);
      // A metacommand's name may run to the end of the line, blanks included.
      if (text.find('$') == std::string_view::npos) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
      }
      if (previous) {
        // Holds a trailing comment at its old column if the code leaves room: for column 20, code
        // of 12 characters gets 8 blanks, code of 25 gets one.
        size_t column = comment->begin;
        out.append(out.size() < column ? column - out.size() : 1, ' ');
      }
      out += text;
    }
    // Indentation and added blanks can push a line that was short enough over the limit, hence the
    // second check.
    return out.size() <= size_t(LINE_CAPACITY);
  }

  static std::string_view Text(const SourceLine& line, const Lexeme& l) {
    return line.text.substr(l.begin, l.end - l.begin);
  }

  // A reference, so the options must live as long as the Formatter.
  const FormatOptions& options_;
  std::vector<SourceLine> lines_;
  std::unordered_map<std::string, std::string> spelling_;  // upper-case name -> as first written
  std::unordered_set<std::string> declared_;               // upper-case procedure names
  BlockDepth blocks_;
};

}  // namespace

FormatResult FormatSource(std::string_view text, const FormatOptions& options) {
  FormatResult result;
  try {
    result = Formatter(text, options).Run();
  } catch (const std::bad_alloc&) {
    // Only a failed allocation becomes a status; any other exception passes on to the caller.
    result = FormatResult();
    result.status = ERR_OUT_OF_MEMORY;
    return result;
  }
  result.changed = result.text != text;
  return result;
}

}  // namespace mirel::format
