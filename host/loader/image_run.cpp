#include "host/loader/image_run.h"

namespace mirel {

ImageRun::ImageRun(PROGRAMIMAGE* image, panekit::APPLICATION* application) {
  PROGRAMIMAGE* images[1] = {image};
  program_ = loadProgram(images, 1, &resolver_, nullptr, error_);
  if (program_ != nullptr) machine_.emplace(application, loadedModuleData(program_, 0));
}

ImageRun::~ImageRun() {
  // The machine releases its stack before the program it runs on goes.
  machine_.reset();
  unloadProgram(program_);
}

}  // namespace mirel
