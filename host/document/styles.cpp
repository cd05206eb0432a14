/*
 * Fills a new document's style lists and looks styles up by name. showDocument builds a second
 * Styles to tell changed styles from these, so what the constructor adds is also the baseline for
 * its output.
 */
#include "host/document/styles.h"

namespace mirel::document {

namespace {

// Compares names exactly and returns the first match or null. The pointer is into the list and may
// be invalid once the list grows.
template <typename T>
T* findNamed(std::vector<T>& list, const std::string& name) {
  for (T& s : list)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

// What a new document offers, as a word processor's default template does.
Styles::Styles() {
  chars.push_back({"Emphasis", {}});
  chars.back().attrs.italic = true;
  chars.push_back({"Strong Emphasis", {}});
  chars.back().attrs.bold = true;
  paragraphs.push_back({"Standard", {}, {}});
  for (int level = 1; level <= 3; ++level) {
    ParaStyle heading{"Heading " + std::to_string(level), {}, {}};
    heading.chars.bold = true;
    heading.chars.size = int16_t(level == 1 ? 16 : level == 2 ? 14 : 12);
    heading.attrs.keepWithNext = true;
    paragraphs.push_back(heading);
  }
  paragraphs.push_back({"Text Body", {}, {}});
  pages.push_back({});
  pages.back().name = "Standard";
}

CharStyle* Styles::findChar(const std::string& name) { return findNamed(chars, name); }
ParaStyle* Styles::findParagraph(const std::string& name) { return findNamed(paragraphs, name); }
PageStyle* Styles::findPage(const std::string& name) { return findNamed(pages, name); }

}  // namespace mirel::document
