// The language server: JSON-RPC requests and notifications of the Language
// Server Protocol over documents the client keeps open. Every message body
// goes to handle(); answers and notifications go to the writer. A compile
// runs when a document's diagnostics or symbols are needed; a request whose
// cancellation arrived before it was answered gets RequestCancelled.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/lsp/analysis.h"
#include "host/lsp/text_document.h"

namespace mirel::lsp {

struct ServerSettings {
  std::vector<std::string> includeDirs;
  bool english = false;        // English message texts
  bool languageGiven = false;  // --lang decided; the client's locale does not
};

class Server {
 public:
  using Writer = std::function<void(const std::string& body)>;
  Server(ServerSettings settings, Writer writer);
  ~Server();

  // One message body (JSON text).
  void handle(const std::string& body);
  // A frame whose header could not be read.
  void badFrame(const std::string& problem);
  // Whether diagnostics wait until flushDiagnostics() (the stdio loop
  // publishes them when no message is waiting); otherwise they go out at once.
  void setDeferDiagnostics(bool defer) { deferDiagnostics_ = defer; }
  // Whether the reader already took each $/cancelRequest (cancel()), so
  // that handle() passes them over.
  void setCancelsTakenByReader(bool taken) { cancelsTakenByReader_ = taken; }
  void flushDiagnostics();

  // Thread-safe: marks the request `id` (its JSON text) as cancelled.
  void cancel(const std::string& id);
  // The id (JSON text) a $/cancelRequest body cancels, if it is one.
  static std::optional<std::string> cancelledId(const std::string& body);

  bool exited() const { return exited_; }
  // The process's exit status after `exit`: 0 after shutdown, else 1.
  int exitStatus() const { return shutdown_ ? 0 : 1; }

  struct Open;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool deferDiagnostics_ = false;
  bool cancelsTakenByReader_ = false;
  bool exited_ = false;
  bool shutdown_ = false;
  std::mutex cancelMutex_;
  std::set<std::string> cancelled_;
  bool takeCancelled(const std::string& id);
  friend struct Impl;
};

// Runs the server on standard input and output until `exit` or the end of
// the input; returns the exit status.
int runServer(const ServerSettings& settings);

}  // namespace mirel::lsp
