// Undo steps that keep only what an edit changed must put back exactly the
// document the edit started from, and redo exactly the one it made. Random
// macros of edits and movements over a document with attributes, fields,
// footnotes, bookmarks and a table are run, the document noted after every
// step; then undone step by step to the start and redone to the end, each
// state compared with the note.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/document/document_fixture.h"

namespace mirel::document::testing {
namespace {

struct Step {
  const char* name;
  std::vector<Arg> args;
};

// Edits: most keep only what they change, a few the whole state, mixed so
// that both kinds of step follow each other.
const std::vector<Step> EDITS = {
    {"INSERTSTRING", {"ab"}},
    {"INSERTSTRING", {"x\r\ny z"}},
    {"INSERTSTRING", {"\xE2\x82\xAC\xF0\x9F\x98\x80"}},
    {"DELETE", {}},
    {"BACKSPACE", {}},
    {"INSERTPARAGRBREAK", {}},
    {"INSERTLINEBREAK", {}},
    {"INSERTPAGEBREAK", {}},
    {"SETBOLD", {1}},
    {"SETITALIC", {}},
    {"SETSIZE", {20}},
    {"SETPARAGRADJUST", {2}},
    {"SETLEFTRIGHTMARGIN", {100, 0, 0}},
    {"SETPARAGRSTYLE", {"Heading 1"}},
    {"SETNUMON", {"List"}},
    {"CUT", {}},
    {"PASTE", {}},
    {"REPLACE", {"a", "QQ", 0, 0, 0, 0, 0, 1}},
    {"REPLACE", {"b", "", 0, 0, 0, 0, 0, 0}},
    {"DELTOENDOFWORD", {}},
    {"DELLINE", {}},
    {"DELTOSTARTOFPARAGR", {}},
    {"INSERTBOOKMARK", {"mark"}},
    {"DELETEBOOKMARK", {"mark"}},
    {"INSERTFOOTNOTE", {"note"}},
    {"MOVECONTENTUP", {}},
    {"MOVECONTENTDOWN", {}},
    {"SORT", {}},
    // Whole-state steps.
    {"INSERTFIELD", {2}},
    {"INSERTTABLE", {2, 2}},
    {"SETDOCINFO", {1, "title"}},
    {"NEWSTYLEBYEXAMPLE", {}},
};

const std::vector<Step> MOVES = {
    {"GOLEFT", {2, 1}},
    {"GORIGHT", {3, 1}},
    {"GOUP", {}},
    {"GODOWN", {1, 1}},
    {"GOTOSTARTOFDOC", {}},
    {"GOTOENDOFDOC", {1}},
    {"GOTOENDOFPARAGR", {}},
    {"GOTONEXTWORD", {1}},
    {"SELECTALL", {}},
    {"COPY", {}},
};

class UndoSteps : public DocumentTest {
 protected:
  UndoSteps() {
    type("alpha beta\r\ngamma delta");
    ok("GOTOSTARTOFDOC");
    ok("GOTONEXTWORD", {1});
    ok("SETBOLD", {1});
    ok("GOTOENDOFDOC");
    ok("INSERTFIELD", {2});
    ok("INSERTBOOKMARK", {"start"});
    ok("INSERTPARAGRBREAK");
    ok("INSERTTABLE", {2, 2});
    type("cell");
    ok("GOTOSTARTOFDOC");
  }
  size_t steps() { return host.currentOpen().history.undoSteps(); }
};

TEST_F(UndoSteps, PutBackAndRedoEveryStateOfARandomMacro) {
  const std::string start = body();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const size_t base = steps();
    std::vector<std::string> states{showDocument(doc())};
    std::vector<std::string> names{"(start)"};
    for (int i = 0; i < 60; ++i) {
      const Step& s = rng() % 3 == 0 ? MOVES[rng() % MOVES.size()] : EDITS[rng() % EDITS.size()];
      std::vector<Arg> args = s.args;
      run(s.name, args);
      if (steps() > base + states.size() - 1) {
        states.push_back(showDocument(doc()));
        names.push_back(s.name);
      } else if (states.back() != showDocument(doc())) {
        // Not a step: only the view may have moved; what it shows is the
        // state to undo to.
        states.back() = showDocument(doc());
      }
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
      ok("UNDO");
      ASSERT_EQ(showDocument(doc()), states[k - 1]) << "undoing " << names[k];
    }
    for (size_t k = 1; k < states.size(); ++k) {
      ok("REDO");
      ASSERT_EQ(showDocument(doc()), states[k]) << "redoing " << names[k];
    }
    for (size_t k = states.size() - 1; k > 0; --k) ok("UNDO");
  }
  EXPECT_EQ(body(), start);  // the text as at the start (the view moved)
}

TEST_F(DocumentTest, AnUndoStepOnALargeDocumentKeepsWhatItChangedNotTheDocument) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  type(text);
  ok("GOTOSTARTOFDOC");
  const size_t before = host.currentOpen().history.keptBytes();
  for (int i = 0; i < 200; ++i) {
    ok("GODOWN", {50});
    type("x");
    ok("BACKSPACE");
  }
  // 400 steps, each a paragraph of some 30 characters and the view.
  EXPECT_LT(host.currentOpen().history.keptBytes() - before, 400 * 1024u);
  for (int i = 0; i < 400; ++i) ok("UNDO");
  EXPECT_EQ(body().substr(0, 29), "Standard: line 0 of the text\n");
  EXPECT_EQ(doc().paragraphs.size(), 20001u);
}

TEST_F(UndoSteps, TheLimitDropsTheOldestStepsOnly) {
  DocumentHost small([] {
    HostSettings s = fixedSettings();
    s.undoLimit = 3;
    return s;
  }());
  auto call = [&](int command, std::vector<CommandArg> args = {}) {
    EXPECT_EQ(small.call(command, args).error, 0);
  };
  for (const char* text : {"a", "b", "c", "d", "e"})
    call(1331, {CommandArg::of(std::string(text))});  // INSERTSTRING
  for (int i = 0; i < 5; ++i) call(1120);             // UNDO: three steps, then nothing
  EXPECT_NE(showDocument(small.current()).find("Standard: ab\n"), std::string::npos);
  for (int i = 0; i < 5; ++i) call(1116);  // REDO
  EXPECT_NE(showDocument(small.current()).find("Standard: abcde\n"), std::string::npos);
}

}  // namespace
}  // namespace mirel::document::testing
