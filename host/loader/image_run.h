// One program image run on its own: loaded with the built-in resolver (the
// run time's library and the host commands, no library modules, no host
// link), a machine on its module, and, when the record goes, the machine
// gone first and the program unloaded. For the fuzz targets, the soak and
// the tests, which drive the machine themselves (RUN, or STEP by STEP).
#pragma once
#include <optional>

#include "common/image.h"
#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"

namespace mirel {

class ImageRun {
 public:
  // Loads the image; on success the machine stands at its first
  // instruction, on `application` (its message pump serves timers) when
  // given. The image stays the caller's.
  explicit ImageRun(PROGRAMIMAGE* image, panekit::APPLICATION* application = nullptr);
  ~ImageRun();
  ImageRun(const ImageRun&) = delete;
  ImageRun& operator=(const ImageRun&) = delete;

  bool loaded() const { return program_ != nullptr; }
  // The loader's error code when loading failed, else 0.
  int loadError() const { return error_.code; }
  // The machine; only when loaded().
  VM& machine() { return *machine_; }
  // The loaded program (its module data and names); null when not loaded.
  LoadedProgram* program() const { return program_; }

 private:
  BuiltinResolver resolver_;
  LoadError error_{};
  LoadedProgram* program_ = nullptr;
  std::optional<VM> machine_;
};

}  // namespace mirel
