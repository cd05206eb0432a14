// The XML cursor of libmrformats.so, over libxml2's text reader.
#pragma once
#include "host/formats/container_library.h"

namespace mirel::formats {

XmlCursor* openLibxmlCursor(std::string_view bytes, std::string& error);

}  // namespace mirel::formats
