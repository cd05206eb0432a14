// The host's side of a run through the C interface: the callbacks an
// application set, the HOSTLINK that hands host commands to them, and the
// scope of one run (console sink, printer, application with the stop
// check in its message pump).
#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "common/image.h"
#include "host/embed/document_link.h"
#include "host/embed/mirel.h"
#include "host/embed/screen_stream.h"
#include "platform/application.h"
#include "platform/console_sink.h"

class VM;

namespace mirel::embed {

struct HostCallbacks {
  mirel_output_fn output = nullptr;
  void* outputContext = nullptr;
  mirel_message_box_fn messageBox = nullptr;
  void* messageBoxContext = nullptr;
  mirel_input_fn input = nullptr;
  void* inputContext = nullptr;
  mirel_command_fn command = nullptr;
  void* commandContext = nullptr;
};

// Host commands go to the application's callback first; what it does not
// handle, or every command when there is none, goes to the attached
// document host.
class ApiHostLink : public HOSTLINK {
 public:
  explicit ApiHostLink(const HostCallbacks& callbacks) : callbacks_(callbacks) {}
  unsigned char Notify(short, short) override { return 1; }
  short CallCommand(short command, unsigned char* arguments, const char* letters,
                    short resultLetter, unsigned char* result) override;

  // The document host attached (mirel_set_documents); shared with its
  // handle, so either may go first.
  std::shared_ptr<host::DocumentHostLink> documents;

 private:
  short documentsCall(short command, unsigned char* arguments, const char* letters,
                      short resultLetter, unsigned char* result);
  const HostCallbacks& callbacks_;
  std::string resultText_;  // a text result: the machine copies it after the call
};

// The console sink of a run: screen text, boxes and input lines to the
// callbacks.
class ApiConsoleSink : public panekit::ConsoleSink {
 public:
  explicit ApiConsoleSink(const HostCallbacks& callbacks) : callbacks_(callbacks) {}
  // Writes the completed lines; what was written is not kept.
  size_t screenTextGrown(panekit::ScreenTextId id, std::string_view text) override;
  int showMessageBox(const panekit::MessageBoxRequest& request) override;
  bool readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) override;
  // UTF-8 text to the output callback.
  void write(std::string_view text) const;

 private:
  void writeEngine(std::string_view engineText) const;
  void showRest(panekit::ScreenTextId id, std::string_view text);
  const HostCallbacks& callbacks_;
  host::ScreenStream screen_;
};

// True while a run or call is in progress in the process: the engine keeps
// its machine in process globals, so runs cannot nest or overlap.
bool engineBusy();

// While one lives, the program's console, printer and application are
// those of the run; `stop` is looked at in the message pump (every 32
// instructions) and stops the machine between two of them. The machine
// is made in the scope and goes before it.
class RunScope {
 public:
  RunScope(const HostCallbacks& callbacks, std::atomic<bool>& stop);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  // The machine on `data`, made once.
  VM& machine(VMDATA* data);
  // Destroys the machine (it shows the screen text still gathered).
  void endMachine();
  // True when the stop request ended the run.
  bool stopped() const { return stopped_; }

 private:
  static void onMessages(void* context);
  ApiConsoleSink sink_;
  panekit::ConsoleSink* previous_;
  std::atomic<bool>& stop_;
  bool stopped_ = false;
  panekit::APPLICATION application_;
  VM* vm_ = nullptr;
};

}  // namespace mirel::embed
