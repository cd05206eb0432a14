#include "host/document/undo.h"

#include <utility>

namespace mirel::document {

void UndoHistory::record(Document before) {
  undo_.push_back(std::move(before));
  if (undo_.size() > limit_) undo_.pop_front();
  redo_.clear();
}

void UndoHistory::swapContent(Document& doc, Document& kept) {
  std::swap(doc, kept);
  std::swap(doc.path, kept.path);
  std::swap(doc.title, kept.title);
  doc.modified = true;
}

bool UndoHistory::undo(Document& doc) {
  if (undo_.empty()) return false;
  Document state = std::move(undo_.back());
  undo_.pop_back();
  swapContent(doc, state);
  redo_.push_back(std::move(state));
  return true;
}

bool UndoHistory::redo(Document& doc) {
  if (redo_.empty()) return false;
  Document state = std::move(redo_.back());
  redo_.pop_back();
  swapContent(doc, state);
  undo_.push_back(std::move(state));
  return true;
}

}  // namespace mirel::document
