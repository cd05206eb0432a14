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
  // The index is 16 bits: a combination past them fails the command (the
  // host puts the document back) rather than change what characters look like.
  if (attrPool.size() >= 0xFFFF) throw AttributePoolFull();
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
