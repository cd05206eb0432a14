#include "host/document/paragraph_changes.h"

#include <algorithm>
#include <iterator>

namespace mirel::document {

void ParagraphChanges::touch(const std::vector<Paragraph>& now, int32_t first, int32_t last) {
  if (!active_) {
    active_ = true;
    first_ = first;
    countNow_ = last - first;
    kept_.assign(now.begin() + first, now.begin() + last);
    return;
  }
  // Paragraphs outside the window are as they were: those before it at the
  // same index, those after it shifted by what the window gained.
  if (first < first_) {
    for (int32_t i = first_ - 1; i >= first; --i) front_.push_back(now[size_t(i)]);
    countNow_ += first_ - first;
    first_ = first;
  }
  const int32_t end = first_ + countNow_;
  if (last > end) {
    kept_.insert(kept_.end(), now.begin() + end, now.begin() + last);
    countNow_ += last - end;
  }
}

void ParagraphChanges::inserted(const std::vector<Paragraph>& now, int32_t at) {
  // `now` already holds the new paragraph at `at`: the window reaches the
  // place before it is counted in.
  if (!active_) {
    active_ = true;
    first_ = at;
    countNow_ = 0;
  } else if (at < first_) {
    for (int32_t i = first_; i > at; --i) front_.push_back(now[size_t(i)]);
    countNow_ += first_ - at;
    first_ = at;
  } else if (at > first_ + countNow_) {
    const int32_t end = first_ + countNow_;
    kept_.insert(kept_.end(), now.begin() + end, now.begin() + at);
    countNow_ += at - end;
  }
  ++countNow_;
}

void ParagraphChanges::gather() {
  kept_.insert(kept_.begin(), std::make_move_iterator(front_.rbegin()),
               std::make_move_iterator(front_.rend()));
  front_.clear();
  front_.shrink_to_fit();
}

void ParagraphChanges::swapInto(std::vector<Paragraph>& paragraphs) {
  if (!active_) return;
  if (!front_.empty()) gather();
  const auto keptCount = int32_t(kept_.size());
  const int32_t common = std::min(countNow_, keptCount);
  auto at = paragraphs.begin() + first_;
  for (int32_t i = 0; i < common; ++i) std::swap(at[i], kept_[size_t(i)]);
  if (keptCount > countNow_) {
    // The kept state has more paragraphs: the rest go in, and out of kept_.
    paragraphs.insert(at + common, std::make_move_iterator(kept_.begin() + common),
                      std::make_move_iterator(kept_.end()));
    kept_.resize(size_t(common));
  } else if (countNow_ > keptCount) {
    auto from = at + common, to = at + countNow_;
    kept_.insert(kept_.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    paragraphs.erase(from, to);
  }
  countNow_ = keptCount;
}

size_t ParagraphChanges::keptBytes() const {
  size_t n = 0;
  for (const Paragraph& p : kept_) n += p.heapBytes();
  for (const Paragraph& p : front_) n += p.heapBytes();
  return n;
}

}  // namespace mirel::document
