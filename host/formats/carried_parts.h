// What an ODT or DOCX reader keeps of a file that the model has no place
// for: the parts it does not read (pictures, settings, themes, ...) byte
// for byte, and pieces of the parts it does read (XML it does not map, the
// inheritance of styles), so that the writer puts them back in place.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/formats/zip_container.h"

namespace mirel::document {

struct CarriedParts {
  std::string format;                   // ".odt" or ".docx": whose writer may use it
  std::vector<formats::ZipPart> parts;  // written back unchanged, in this order
  // Pieces of XML (whole elements) kept by the place they go back to.
  std::map<std::string, std::string> xml;
  // Namespace declarations the pieces need (xmlns:p="uri" ...).
  std::string namespaces;
  std::map<std::string, std::string> parentStyle;  // paragraph style -> the style it is based on
  std::map<std::string, std::string>
      mediaTypes;  // part name -> media type (manifest, content types)
  std::map<std::string, std::string> relations;  // DOCX: relation id -> its Relationship element
  std::vector<std::string> listStyles;           // list styles the kept XML defines
  document::Styles styles;                       // the named styles as read, to see which changed
};

}  // namespace mirel::document
