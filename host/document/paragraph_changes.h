// What an editing step changed in the paragraph sequence, recorded as it
// happens: one window of paragraphs, with the paragraphs the window held
// before the step. The editing primitives report each paragraph before
// they change it (touch) and each paragraph they add or take away; the
// window grows to cover them, so a step costs the paragraphs it touched,
// not the document.
#pragma once
#include <cstdint>
#include <vector>

#include "host/document/paragraph.h"

namespace mirel::document {

class ParagraphChanges {
 public:
  // Paragraphs [first, last) of `now` (the sequence as it is) are about to
  // change; first == last marks a place the window must reach.
  void touch(const std::vector<Paragraph>& now, int32_t first, int32_t last);
  // One paragraph was inserted at `at`, or the one at `at` taken away
  // (after touch covered the place).
  void inserted(const std::vector<Paragraph>& now, int32_t at);
  void removed() { --countNow_; }

  bool empty() const { return !active_; }
  // Swaps the window's paragraphs in `paragraphs` with those kept: the
  // first call puts the state before the step back, the next one the state
  // after it, and so on.
  void swapInto(std::vector<Paragraph>& paragraphs);
  size_t keptBytes() const;

 private:
  bool active_ = false;
  int32_t first_ = 0;
  int32_t countNow_ = 0;  // the window's paragraphs in the sequence now
  // Puts the paragraphs gathered in front_ before those in kept_.
  void gather();

  // The window's paragraphs in the other state. The window grows at either
  // end (REPLACE works from the last match back): those it gains at the
  // front wait in front_, last first, until the step is swapped.
  std::vector<Paragraph> kept_;
  std::vector<Paragraph> front_;
};

// The recorder a document reports to; copying the document does not copy
// the link, so only the document the host edits records.
class ChangeLink {
 public:
  ChangeLink() = default;
  ChangeLink(const ChangeLink&) {}
  ChangeLink& operator=(const ChangeLink&) { return *this; }
  ChangeLink(ChangeLink&&) noexcept {}
  ChangeLink& operator=(ChangeLink&&) noexcept { return *this; }

  void attach(ParagraphChanges* changes) { changes_ = changes; }
  ParagraphChanges* get() const { return changes_; }

 private:
  ParagraphChanges* changes_ = nullptr;
};

}  // namespace mirel::document
