/*
 * Keeps edits as steps that trade contents with the document: applying a step swaps its state with
 * the document's, so the same step then serves the opposite direction. undo takes the newest step
 * from a ring, applies it and puts it on the redo list; redo moves it back. An EditStep holds only
 * differences from a neighbouring state, so steps must be applied strictly in order.
 */
#include "host/document/undo.h"

#include <utility>

namespace mirel::document {

EditStep::EditStep(const Document& doc)
    : anchor_(doc.anchor),
      cursor_(doc.cursor),
      hasTypingAttrs_(doc.hasTypingAttrs),
      typingAttrs_(doc.typingAttrs),
      insertMode_(doc.insertMode),
      extendedMode_(doc.extendedMode),
      additionalMode_(doc.additionalMode),
      bookmarks_(doc.bookmarks),
      objectCount_(doc.objects.size()) {}

void EditStep::swapInto(Document& doc) {
  paragraphs_.swapInto(doc.paragraphs);
  std::swap(doc.anchor, anchor_);
  std::swap(doc.cursor, cursor_);
  std::swap(doc.hasTypingAttrs, hasTypingAttrs_);
  std::swap(doc.typingAttrs, typingAttrs_);
  std::swap(doc.insertMode, insertMode_);
  std::swap(doc.extendedMode, extendedMode_);
  std::swap(doc.additionalMode, additionalMode_);
  std::swap(doc.bookmarks, bookmarks_);
  // Objects are only ever added by such an edit: undone, the added ones
  // wait here; redone, they go back.
  if (doc.objects.size() > objectCount_) {
    laterObjects_.assign(
        std::make_move_iterator(doc.objects.begin() + std::ptrdiff_t(objectCount_)),
        std::make_move_iterator(doc.objects.end()));
    doc.objects.resize(objectCount_);
  } else {
    doc.objects.insert(doc.objects.end(), std::make_move_iterator(laterObjects_.begin()),
                       std::make_move_iterator(laterObjects_.end()));
    laterObjects_.clear();
  }
}

size_t EditStep::keptBytes() const {
  return sizeof(EditStep) + paragraphs_.keptBytes() + bookmarks_.size() * 64;
}

size_t UndoHistory::keptBytes() const {
  size_t n = 0;
  for (const Step& step : undo_) {
    if (const auto* edit = std::get_if<EditStep>(&step)) {
      n += edit->keptBytes();
    } else if (const auto& whole = std::get<std::unique_ptr<Document>>(step)) {
      for (const Paragraph& p : whole->paragraphs) n += p.heapBytes();
    }
  }
  return n;
}

void UndoHistory::push(Step step) {
  if (limit_ == 0) return;
  if (undoCount_ < limit_) {
    // Until the ring is full undoFirst_ is 0, so a slot past the end is exactly the next one to
    // add. With a limit of 3, the fourth step overwrites slot 0 and undoFirst_ becomes 1.
    size_t slot = (undoFirst_ + undoCount_) % limit_;
    if (slot < undo_.size())
      undo_[slot] = std::move(step);
    else
      undo_.push_back(std::move(step));
    ++undoCount_;
  } else {
    undo_[undoFirst_] = std::move(step);  // the oldest step goes
    undoFirst_ = (undoFirst_ + 1) % limit_;
  }
}

void UndoHistory::record(Document before) {
  redo_.clear();
  push(std::make_unique<Document>(std::move(before)));
}

void UndoHistory::record(EditStep step) {
  redo_.clear();
  push(std::move(step));
}

void UndoHistory::apply(Document& doc, Step& step) {
  if (auto* edit = std::get_if<EditStep>(&step)) {
    edit->swapInto(doc);
  } else {
    Document& kept = *std::get<std::unique_ptr<Document>>(step);
    std::swap(doc, kept);
    // Swapped a second time, path and title return to the document, so undoing does not change
    // which file it belongs to.
    std::swap(doc.path, kept.path);
    std::swap(doc.title, kept.title);
  }
  doc.modified = true;
}

bool UndoHistory::undo(Document& doc) {
  if (undoCount_ == 0) return false;
  Step& last = undo_[(undoFirst_ + undoCount_ - 1) % limit_];
  Step step = std::move(last);
  last = Step{};
  --undoCount_;
  apply(doc, step);
  redo_.push_back(std::move(step));
  return true;
}

bool UndoHistory::redo(Document& doc) {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  apply(doc, step);
  // push rather than record, which would clear the steps still waiting to be redone.
  push(std::move(step));
  return true;
}

}  // namespace mirel::document
