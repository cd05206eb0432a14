// The console side of message boxes and input dialogs for the mirel
// command: plain output when standard output is not a terminal (or with
// --plain), a small interactive prompt otherwise; --answer scripts the
// buttons of message boxes.
#pragma once
#include <cstdio>
#include <vector>

#include "common/visibility.h"
#include "platform/console_sink.h"

namespace mirel::host {

class MIREL_EXPORT ConsoleHost : public panekit::ConsoleSink {
 public:
  ConsoleHost(bool plain, std::vector<int> answers, FILE* in = stdin, FILE* out = stdout);
  int showMessageBox(const panekit::MessageBoxRequest& request) override;
  bool readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) override;

  bool plain() const { return plain_; }

 private:
  // Engine text to the console: CR LF and lone CR become LF, and a final LF
  // is added when the text does not end with one.
  void writeText(std::string_view text);
  int nextAnswer();
  bool readLine(corekit::CoreString& line);

  bool plain_;
  std::vector<int> answers_;
  size_t nextAnswer_ = 0;
  FILE* in_;
  FILE* out_;
};

// Parses "N[,N...]" of --answer; false when it is not a list of numbers >= 1.
MIREL_EXPORT bool parseAnswers(const char* text, std::vector<int>& answers);

}  // namespace mirel::host
