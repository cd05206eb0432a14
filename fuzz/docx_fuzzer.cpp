// The DOCX reader: any bytes as a .docx file. A file that reads is written
// back and read again; neither may crash, and the second read must succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/formats/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mirel::document::Document doc;
  mirel::formats::FormatNotes notes;
  if (mirel::formats::readDocx(bytes, doc, notes) != 0) return 0;
  std::string written;
  if (mirel::formats::writeDocx(doc, written) != 0) std::abort();
  mirel::document::Document again;
  mirel::formats::FormatNotes notesAgain;
  if (mirel::formats::readDocx(written, again, notesAgain) != 0) std::abort();
  return 0;
}
