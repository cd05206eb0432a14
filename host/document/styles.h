// Named styles: character styles (character attributes), paragraph styles
// (paragraph and character attributes) and page styles (the page's size,
// margins, header and footer). Each list keeps the order styles were made
// in, which is the order GET...STYLEAT counts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/document/attributes.h"

namespace mirel::document {

struct CharStyle {
  std::string name;
  CharAttrs attrs;
};

struct ParaStyle {
  std::string name;
  ParaAttrs attrs;  // its own style field is unused
  CharAttrs chars;
};

struct HeaderFooter {
  bool on = false;
  int32_t height = 0;
  int32_t spacing = 0;
  bool dynamic = false;
  std::string text;  // UTF-8
};

struct PageStyle {
  std::string name;
  int32_t width = 21000;  // A4, 1/100 mm
  int32_t height = 29700;
  int32_t leftMargin = 2000;
  int32_t rightMargin = 2000;
  int32_t topMargin = 2000;
  int32_t bottomMargin = 2000;
  bool landscape = false;
  int16_t layout = 0;  // which pages: 0 all, 1 left, 2 right, 3 mirrored
  int16_t paperBin = 0;
  int16_t numberFormat = 0;
  HeaderFooter header;
  HeaderFooter footer;
};

struct Styles {
  Styles();
  std::vector<CharStyle> chars;
  std::vector<ParaStyle> paragraphs;
  std::vector<PageStyle> pages;

  CharStyle* findChar(const std::string& name);
  ParaStyle* findParagraph(const std::string& name);
  PageStyle* findPage(const std::string& name);
};

}  // namespace mirel::document
