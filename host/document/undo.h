// Undo and redo by whole states: before each editing command the document
// is kept as it was, so undoing a step is putting that state back. The
// oldest steps go when more than `limit` are kept.
#pragma once
#include <cstddef>
#include <deque>

#include "host/document/document.h"

namespace mirel::document {

class UndoHistory {
 public:
  explicit UndoHistory(size_t limit = 1000) : limit_(limit) {}

  // `before` is the state the step changed; a new step ends the redo list.
  void record(Document before);
  // Each returns false when there is no step; the file the document belongs
  // to stays as it is now.
  bool undo(Document& doc);
  bool redo(Document& doc);

  size_t undoSteps() const { return undo_.size(); }
  size_t redoSteps() const { return redo_.size(); }

 private:
  static void swapContent(Document& doc, Document& kept);
  size_t limit_;
  std::deque<Document> undo_;
  std::deque<Document> redo_;
};

}  // namespace mirel::document
