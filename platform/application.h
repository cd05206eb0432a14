// The application object of a terminal host: its main window and the
// message pump that the machine calls every 32 steps.
#pragma once

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

class WINDOW;

class APPLICATION {
 public:
  // The first application constructed becomes the process's application
  // (see instance) until it is destroyed.
  APPLICATION();
  ~APPLICATION();
  APPLICATION(const APPLICATION&) = delete;
  APPLICATION& operator=(const APPLICATION&) = delete;

  // Delivers the time-out of every started timer whose interval has
  // elapsed, on the calling thread. A timer's notification that calls this
  // again receives no further notifications from the inner call.
  // Then runs the host's message hook, if one is set.
  void processPendingMessages();

  // The host's own work in the message pump (noticing an interrupt, say);
  // null removes it.
  using MessageHook = void (*)(void* context);
  void setMessageHook(MessageHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
  }

  // The main window, or null when there is none. Not owned.
  WINDOW* mainWindow() const { return mainWindow_; }
  void setMainWindow(WINDOW* window) { mainWindow_ = window; }

  // The process's application, or null; for code that is not handed one.
  static APPLICATION* instance();

 private:
  WINDOW* mainWindow_ = nullptr;
  MessageHook hook_ = nullptr;
  void* hookContext_ = nullptr;
};

}  // namespace panekit
#pragma GCC visibility pop
