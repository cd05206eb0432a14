// A large XML part (the body of an ODT or DOCX) built in pieces of about a
// megabyte: no whole-part buffer that doubles as it grows (which holds the
// old and the new copy at once), and the pieces go into the zip as they are.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::formats {

class PartPieces {
 public:
  static constexpr size_t PIECE = size_t(1) << 20;

  PartPieces() { open_.reserve(PIECE + PIECE / 16); }

  // The piece being written: append to it, then call settle().
  std::string& text() { return open_; }
  // Past a piece's size, the piece is done and a new one begins (between
  // elements, so a piece may run a little over).
  void settle() {
    if (open_.size() < PIECE) return;
    done_.push_back(std::move(open_));
    open_ = std::string();
    open_.reserve(PIECE + PIECE / 16);
  }
  // All pieces in order, `head` first and `tail` last (views into this).
  std::vector<std::string_view> views(std::string_view head, std::string_view tail) const {
    std::vector<std::string_view> out;
    out.reserve(done_.size() + 3);
    out.push_back(head);
    for (const std::string& piece : done_) out.push_back(piece);
    out.push_back(open_);
    out.push_back(tail);
    return out;
  }

 private:
  std::vector<std::string> done_;
  std::string open_;
};

}  // namespace mirel::formats
