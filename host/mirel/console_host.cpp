/*
 * Writes a program's screen text to the console and answers its message boxes and input dialogs.
 * Growing text passes through screen_, which hands back what is still to be written, so a box or
 * dialog first prints just the rest of its text. partialWaiting_, partialShownAt_ and lineOpen_
 * track a begun line between calls, and a box, a dialog or writeGathered resets the two flags that
 * apply to it. Typed input of both kinds ends in readConsoleLine, which uses readline or a plain
 * read.
 */
#include "host/mirel/console_host.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/embed/message_text.h"
#include "host/mirel/interrupt.h"
#include "host/mirel/readline_library.h"
#include "platform/charset.h"

namespace mirel::host {

namespace {

const char* const KIND_NAMES[] = {"Meldung", "Frage", "Warnung", "Fehler"};

}  // namespace

ConsoleHost::ConsoleHost(bool plain, std::vector<int> answers, FILE* in, FILE* out)
    : plain_(plain),
      terminal_(!plain && in == stdin && ::isatty(STDIN_FILENO)),
      answers_(std::move(answers)),
      in_(in),
      out_(out) {}

ConsoleHost::~ConsoleHost() {
  if (editor_) editor_->clearHistory();
}

// Tries to load readline on first need. A failure clears terminal_, so later calls return null
// without trying again and input falls back to the plain read.
const ReadlineLibrary* ConsoleHost::editor() {
  if (terminal_ && !editor_) {
    editor_ = readlineLibrary();
    terminal_ = editor_ != nullptr;  // without readline, lines are read plainly
  }
  return editor_;
}

void ConsoleHost::writeLines(std::string_view text) {
  if (text.empty()) return;
  std::string lines = consoleLines(text);
  std::fwrite(lines.data(), 1, lines.size(), out_);
  std::fflush(out_);
}

// The time is taken only when the text leaves its line open; completed lines do not delay the next
// begun line.
void ConsoleHost::writeGrown(std::string_view shown) {
  if (shown.empty()) return;
  writeLines(shown);
  lineOpen_ = !endsWithLineEnd(shown);
  if (lineOpen_) partialShownAt_ = std::chrono::steady_clock::now();
}

// Returns the count that screen_ reports through `forget`. Plain output never passes on a begun
// line, so it needs none of the partial-line state.
size_t ConsoleHost::screenTextGrown(panekit::ScreenTextId id, std::string_view text) {
  size_t forget = 0;
  if (plain_) {
    writeLines(screen_.grown(id, text, false, &forget));
    return forget;
  }
  // Pieces of a line printed in a quick row are shown together.
  bool partial = std::chrono::steady_clock::now() - partialShownAt_ >= PARTIAL_LINE_DELAY;
  writeGrown(screen_.grown(id, text, partial, &forget));
  // Text that ends inside a line but came too soon after the last partial one is left for
  // partialLineDue to find.
  partialWaiting_ = !partial && !text.empty() && text.back() != '\n';
  return forget;
}

void ConsoleHost::showPartialLine(panekit::ScreenTextId id, std::string_view text) {
  partialWaiting_ = false;
  writeGrown(screen_.grown(id, text, true));
}

// If "Working..." is already on screen, `rest` is empty and lineOpen_ alone tells that a line end
// is still owed.
void ConsoleHost::writeGathered(panekit::ScreenTextId id, std::string_view text) {
  std::string_view rest = screen_.rest(id, text);
  writeLines(rest);
  // A line begun, shown or not, is ended.
  if (rest.empty() ? lineOpen_ : !endsWithLineEnd(rest)) std::fputc('\n', out_);
  lineOpen_ = false;
  std::fflush(out_);
}

// Once the scripted answers are used up the first button is taken: with {2, 3} the calls give 2,
// 3, 1, 1.
int ConsoleHost::nextAnswer() {
  return nextAnswer_ < answers_.size() ? answers_[nextAnswer_++] : 1;
}

// The plain read returns a last line without a line end as a line; only an end of input before any
// character gives false. An empty line is therefore true with `typed` empty.
bool ConsoleHost::readConsoleLine(const std::string& prompt, std::string& typed) {
  BlockingRead blocking;
  if (const ReadlineLibrary* rl = editor()) {
    *rl->instream = in_;
    *rl->outstream = out_;
    char* l = rl->readline(prompt.c_str());
    if (!l) {
      std::fputc('\n', out_);
      return false;
    }
    typed = l;
    // Empty lines stay out of the history. The line itself was allocated by readline and must be
    // freed here, after both uses.
    if (*l) rl->addHistory(l);
    std::free(l);
    return true;
  }
  if (!prompt.empty()) {
    std::fputs(prompt.c_str(), out_);
    std::fflush(out_);
  }
  typed.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in_)) != EOF) {
    any = true;
    if (c == '\n') break;
    typed += char(c);
  }
  if (!any) return false;
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  return true;
}

// Repeats the question until the reply is a valid button number. An empty or blank reply, or the
// end of input, chooses the preset button, which is 1 when the requested default lies outside 1 to
// `count`.
int ConsoleHost::askButton(const panekit::MessageBoxRequest& request) {
  int count = panekit::buttonCount(request.buttons);
  int preset =
      request.defaultButton >= 1 && request.defaultButton <= count ? request.defaultButton : 1;
  std::string choices;
  for (int b = 1; b <= count; ++b) {
    if (b > 1) choices += b == count ? " or " : ", ";
    choices +=
        std::to_string(b) + " for " + engineToConsole(panekit::buttonLabel(request.buttons, b));
  }
  std::string prompt;
  for (int b = 1; b <= count; ++b)
    prompt += "[" + std::to_string(b) + "] " +
              engineToConsole(panekit::buttonLabel(request.buttons, b)) + "  ";
  prompt += "(Enter: " + engineToConsole(panekit::buttonLabel(request.buttons, preset)) + ")? ";
  for (;;) {
    std::string typed;
    if (!readConsoleLine(prompt, typed)) return preset;
    size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return preset;
    char* end = nullptr;
    long b = std::strtol(typed.c_str() + first, &end, 10);
    // The number may be followed by blanks only: "2 " is accepted, "2x" is asked again.
    bool onlyBlanksAfter = std::strspn(end, " \t") == std::strlen(end);
    if (end != typed.c_str() + first && onlyBlanksAfter && b >= 1 && b <= count) return int(b);
    std::fprintf(out_, "Please answer %s, or press Enter for %s.\n", choices.c_str(),
                 engineToConsole(panekit::buttonLabel(request.buttons, preset)).c_str());
  }
}

// Scripted answers come first even in a terminal; when they run out there, the user is asked,
// while plain output goes on with button 1.
int ConsoleHost::showMessageBox(const panekit::MessageBoxRequest& request) {
  std::string_view rest = screen_.rest(request.screenText, request.text);
  writeLines(rest);
  // Tests the whole text, not `rest`: a begun line already shown leaves `rest` empty but still
  // needs its line end.
  if (!endsWithLineEnd(request.text)) std::fputc('\n', out_);
  std::fflush(out_);
  lineOpen_ = partialWaiting_ = false;
  if (plain_ || nextAnswer_ < answers_.size()) return nextAnswer();
  int count = panekit::buttonCount(request.buttons);
  if (count <= 1 && request.caption.empty()) return 1;  // nothing to choose, nothing to read
  // The mask keeps the index within the four names.
  std::fprintf(out_, "-- %s", KIND_NAMES[request.kind & 3]);
  if (!request.caption.empty())
    std::fprintf(out_, ": %s", engineToConsole(request.caption).c_str());
  std::fputs(" --\n", out_);
  return askButton(request);
}

bool ConsoleHost::readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) {
  std::string_view rest = screen_.rest(request.screenText, request.text);
  std::string typed;
  bool given;
  lineOpen_ = partialWaiting_ = false;  // the typed line ends it
  // Calling editor() here settles whether readline is available before the layout is chosen, since
  // its prompt must hold the last line of text.
  if (plain_ || !editor()) {
    if (!plain_ && !request.caption.empty())
      std::fprintf(out_, "[%s] ", engineToConsole(request.caption).c_str());
    writeLines(rest);
    if (!endsWithLineEnd(request.text)) std::fputc('\n', out_);
    std::fflush(out_);
    given = readConsoleLine("", typed);
  } else {
    // The text's last line is readline's prompt, so editing keeps it in view.
    if (!request.caption.empty())
      std::fprintf(out_, "[%s]\n", engineToConsole(request.caption).c_str());
    // "Name and\nAge" splits at 9: "Name and\n" is written as text and "Age " becomes the prompt.
    // Without a line end the whole rest is the prompt.
    size_t split = rest.find_last_of("\r\n");
    split = split == std::string_view::npos ? 0 : split + 1;
    writeLines(rest.substr(0, split));
    std::string prompt = engineToConsole(rest.substr(split));
    if (!prompt.empty() && prompt.back() != ' ') prompt += ' ';
    given = readConsoleLine(prompt, typed);
  }
  if (!given) return false;
  // If the conversion fails, the typed bytes are handed on unchanged.
  if (!corekit::consoleTextToSystem(typed, line)) line.assign(typed);
  return true;
}

// Accepts 1 to 99 per answer: "2,1" gives {2, 1}, while "", "2," and "100" fail. After a failure
// `answers` may hold the numbers read before it.
bool parseAnswers(const char* text, std::vector<int>& answers) {
  answers.clear();
  const char* p = text;
  while (*p) {
    char* end;
    long n = std::strtol(p, &end, 10);
    if (end == p || n < 1 || n > 99) return false;
    answers.push_back(int(n));
    p = end;
    if (*p == ',') {
      ++p;
      if (!*p) return false;
    } else if (*p) {
      return false;
    }
  }
  return !answers.empty();
}

}  // namespace mirel::host
