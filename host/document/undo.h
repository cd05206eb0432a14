// Undo and redo. An editing step that goes through the editing primitives
// keeps what it changed (EditStep): the paragraphs it touched, the view and
// the bookmarks, and the objects it added; undoing it swaps those back, so
// a step costs what it changed. A step that may change anything else
// (styles, tables, fields, reading the file back) keeps the whole state.
// The oldest steps go when more than `limit` are kept.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/document/document.h"
#include "host/document/paragraph_changes.h"

namespace mirel::document {

class EditStep {
 public:
  // Starts recording an edit of `doc`: the view as it is now; attach
  // paragraphs() to the document while the edit runs.
  explicit EditStep(const Document& doc);

  ParagraphChanges& paragraphs() { return paragraphs_; }
  // Swaps what the step kept with the document's: the first call undoes
  // the edit, the next redoes it.
  void swapInto(Document& doc);
  // The bytes the step keeps, roughly.
  size_t keptBytes() const;

 private:
  ParagraphChanges paragraphs_;
  Position anchor_;
  Position cursor_;
  bool hasTypingAttrs_;
  CharAttrs typingAttrs_;
  bool insertMode_, extendedMode_, additionalMode_;
  std::map<std::string, Position> bookmarks_;
  size_t objectCount_;                    // the objects there before the edit
  std::vector<TextObject> laterObjects_;  // those it added, while undone
};

class UndoHistory {
 public:
  explicit UndoHistory(size_t limit = 1000) : limit_(limit) {}

  // A step that keeps `before`, the whole state it changed; a new step ends
  // the redo list.
  void record(Document before);
  void record(EditStep step);
  // Each returns false when there is no step; the file the document belongs
  // to stays as it is now.
  bool undo(Document& doc);
  bool redo(Document& doc);

  size_t undoSteps() const { return undoCount_; }
  size_t redoSteps() const { return redo_.size(); }
  // The bytes the undo steps keep, roughly (shared bytes counted for each).
  size_t keptBytes() const;

 private:
  using Step = std::variant<std::unique_ptr<Document>, EditStep>;
  // Onto the undo steps (the oldest goes past the limit); redo as it was.
  void push(Step step);
  static void apply(Document& doc, Step& step);
  size_t limit_;
  // The undo steps in a ring of at most `limit` slots, the oldest at
  // undoFirst_: a new step past the limit takes the oldest one's slot.
  std::vector<Step> undo_;
  size_t undoFirst_ = 0;
  size_t undoCount_ = 0;
  std::vector<Step> redo_;
};

}  // namespace mirel::document
