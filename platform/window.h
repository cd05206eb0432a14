// Windows of a terminal host: a caption, a wait state and a pointer. In a
// terminal nothing is drawn; the state is kept so that it can be observed.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

enum PointerStyle : int16_t {
  POINTER_NORMAL = 0,
  POINTER_WAIT = 1,
};

class POINTER {
 public:
  explicit POINTER(PointerStyle style = POINTER_NORMAL) : style_(style) {}
  PointerStyle style() const { return style_; }

 private:
  PointerStyle style_;
};

class WINDOW {
 public:
  explicit WINDOW(std::string_view caption = {}) : caption_(caption) {}
  WINDOW(const WINDOW&) = delete;
  WINDOW& operator=(const WINDOW&) = delete;

  // Windows-1252 text, like every engine string.
  const corekit::CoreString& caption() const { return caption_; }
  void setCaption(std::string_view caption) { caption_.assign(caption); }

  // The window is busy from enterWait until the matching leaveWait; the
  // calls nest. A leaveWait without an enterWait is ignored.
  void enterWait() { ++waitDepth_; }
  void leaveWait() {
    if (waitDepth_ > 0) --waitDepth_;
  }
  bool isWaiting() const { return waitDepth_ > 0; }
  int waitDepth() const { return waitDepth_; }

  void setPointer(const POINTER& pointer) {
    pointer_ = pointer.style();
    ++pointerChanges_;
  }
  PointerStyle pointerStyle() const { return pointer_; }
  // How often a pointer was set.
  unsigned pointerChanges() const { return pointerChanges_; }

 private:
  corekit::CoreString caption_;
  int waitDepth_ = 0;
  PointerStyle pointer_ = POINTER_NORMAL;
  unsigned pointerChanges_ = 0;
};

}  // namespace panekit
#pragma GCC visibility pop
