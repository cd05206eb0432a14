// TEMPORARY: stands in for the image builder until it exists. Makes the
// PROGRAMIMAGE with its header, token stream and source name, and no module
// block. Delete this file when the real BuildImage lands.
#include <cstdlib>
#include <cstring>

#include "compiler/driver/build_image.h"
#include "compiler/driver/compile_job.h"
#include "compiler/driver/text_token_source.h"
#include "platform/charset.h"

namespace mirel {

PROGRAMIMAGE* BuildImage(const char* sourceName, uint16_t, PROGRAMIMAGE* image, CodeEmitter*) {
  if (image != nullptr) return image;
  image = static_cast<PROGRAMIMAGE*>(std::calloc(1, sizeof(PROGRAMIMAGE)));
  if (image == nullptr) {
    DeliverDiagnostic(CERR_OUT_OF_MEMORY, nullptr, 0, 0);
    return nullptr;
  }
  std::memcpy(image->header.magic, IMAGE_MAGIC, 4);
  image->header.version = IMAGE_VERSION;
  image->header.imageAttr = corekit::systemCharset();
  uint16_t length = 0;
  image->tokens = DetachTokenRecording(tokenSource, length);
  image->header.tokensSize = length;
  if (sourceName != nullptr && sourceName[0] != 0) {
    size_t n = std::strlen(sourceName);
    image->sourceName = static_cast<char*>(std::malloc(n + 1));
    if (image->sourceName) {
      std::memcpy(image->sourceName, sourceName, n + 1);
      image->header.sourceNameSize = uint16_t(n);
    }
  }
  return image;
}

}  // namespace mirel
