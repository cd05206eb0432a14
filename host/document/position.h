// Positions and selections: a position is a paragraph index and a
// character offset in it; a selection runs from the anchor to the cursor.
#pragma once
#include <cstdint>
#include <utility>

namespace mirel::document {

struct Position {
  int32_t paragraph = 0;
  int32_t offset = 0;
  auto operator<=>(const Position&) const = default;
};

struct Range {
  Position start;
  Position end;  // start <= end
  bool empty() const { return start == end; }
};

inline Range orderedRange(Position a, Position b) { return a < b ? Range{a, b} : Range{b, a}; }

}  // namespace mirel::document
