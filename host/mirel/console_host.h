// The console side of message boxes and input dialogs for the mirel
// command. Screen text is written line by line as the program completes
// it; in a terminal a line begun (PRINT "Working...";) is shown too, at most
// PARTIAL_LINE_DELAY after it was printed; a box or dialog writes what is
// left of its text. Plain output (when
// standard output is not a terminal, or with --plain) is exactly that text;
// in a terminal a box that has a title or offers a choice is drawn with its
// kind, title and buttons and asks for the button. --answer scripts the
// buttons. Input lines come from GNU readline in a terminal, otherwise from
// a plain line read; the end of input is Cancel.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/embed/screen_stream.h"
#include "platform/console_sink.h"

namespace mirel::host {

struct ReadlineLibrary;

class ConsoleHost : public panekit::ConsoleSink {
 public:
  // `plain`: no terminal drawing and no waiting. Readline is used only when
  // not plain and `in` is standard input on a terminal.
  ConsoleHost(bool plain, std::vector<int> answers, FILE* in = stdin, FILE* out = stdout);
  ~ConsoleHost() override;

  int showMessageBox(const panekit::MessageBoxRequest& request) override;
  bool readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) override;
  // Writes the completed lines; what was written is not kept.
  size_t screenTextGrown(panekit::ScreenTextId id, std::string_view text) override;

  // A line begun is shown at once when none was shown for this long, else
  // when the message pump finds it still waiting after this long.
  static constexpr std::chrono::milliseconds PARTIAL_LINE_DELAY{100};
  // Whether a begun line waits to be shown and its time has come; the
  // message pump then shows each gathering's with showPartialLine.
  bool partialLineDue() const {
    return partialWaiting_ &&
           std::chrono::steady_clock::now() - partialShownAt_ >= PARTIAL_LINE_DELAY;
  }
  void showPartialLine(panekit::ScreenTextId id, std::string_view text);

  // Writes what of the screen text `text` that `id` gathered was not
  // written yet, ended with a line end (on an interrupt).
  void writeGathered(panekit::ScreenTextId id, std::string_view text);

  bool plain() const { return plain_; }

  // Reads one line from the console (readline in a terminal) with `prompt`
  // (console text) before it; false at the end of input. The line is left
  // in the console's character set.
  bool readConsoleLine(const std::string& prompt, std::string& typed);

 private:
  // Engine text to the console: CR LF and lone CR become LF.
  void writeLines(std::string_view text);
  // Writes what the stream gives for screen text shown as it grows.
  void writeGrown(std::string_view shown);
  int nextAnswer();
  int askButton(const panekit::MessageBoxRequest& request);

  // readline, loaded when a line is first read in a terminal.
  const ReadlineLibrary* editor();

  bool plain_;
  bool terminal_;  // lines are read with readline
  const ReadlineLibrary* editor_ = nullptr;
  std::vector<int> answers_;
  size_t nextAnswer_ = 0;
  FILE* in_;
  FILE* out_;
  ScreenStream screen_;
  // Only in a terminal: a line begun is not shown yet; when the last one
  // shown was; whether the last text written left its line open.
  bool partialWaiting_ = false;
  std::chrono::steady_clock::time_point partialShownAt_{};
  bool lineOpen_ = false;
};

// Parses "N[,N...]" of --answer; false when it is not a list of numbers >= 1.
bool parseAnswers(const char* text, std::vector<int>& answers);

}  // namespace mirel::host
