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
  void processPendingMessages();

  // The main window, or null when there is none. Not owned.
  WINDOW* mainWindow() const { return mainWindow_; }
  void setMainWindow(WINDOW* window) { mainWindow_ = window; }

  // The process's application, or null; for code that is not handed one.
  static APPLICATION* instance();

 private:
  WINDOW* mainWindow_ = nullptr;
};

}  // namespace panekit
#pragma GCC visibility pop
