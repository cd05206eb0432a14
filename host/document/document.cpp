#include "host/document/document.h"

#include <algorithm>

namespace mirel::document {

Document::Document() {
  paragraphs.emplace_back();
  attrPool.emplace_back();
}

uint16_t Document::intern(const CharAttrs& attrs) {
  for (size_t i = 0; i < attrPool.size(); ++i)
    if (attrPool[i] == attrs) return uint16_t(i);
  // A pool at its limit folds new combinations into the defaults rather
  // than overflow the index; 65536 distinct combinations is far past use.
  if (attrPool.size() >= 0xFFFF) return 0;
  attrPool.push_back(attrs);
  return uint16_t(attrPool.size() - 1);
}

Position Document::clamp(Position p) const {
  p.paragraph = std::clamp<int32_t>(p.paragraph, 0, int32_t(paragraphs.size()) - 1);
  p.offset = std::clamp<int32_t>(p.offset, 0, paragraphs[p.paragraph].length());
  return p;
}

UserField* Document::findUserField(const std::string& name) {
  for (UserField& f : userFields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace mirel::document
