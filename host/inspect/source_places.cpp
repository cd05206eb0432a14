#include "host/inspect/source_places.h"

#include <algorithm>

namespace mirel::host {

void SourcePlaces::add(uint16_t codeAddress, const char* file, uint16_t line) {
  int16_t index = -1;
  if (file != nullptr) {
    auto found = std::find(files_.begin(), files_.end(), file);
    index = int16_t(found - files_.begin());
    if (found == files_.end()) files_.emplace_back(file);
  }
  // A later statement at the same address (one that made no code) wins.
  if (!entries_.empty() && entries_.back().address == codeAddress) entries_.pop_back();
  entries_.push_back({codeAddress, index, line});
}

bool SourcePlaces::includePlaceBefore(uint16_t address, std::string& file, int& line) const {
  // The last statement that starts before the address holds its code.
  auto after = std::lower_bound(entries_.begin(), entries_.end(), address,
                                [](const Entry& e, uint16_t a) { return e.address < a; });
  if (after == entries_.begin()) return false;
  const Entry& entry = *(after - 1);
  if (entry.file < 0) return false;
  file = files_[size_t(entry.file)];
  line = entry.line;
  return true;
}

void SourcePlaces::clear() {
  files_.clear();
  entries_.clear();
}

}  // namespace mirel::host
