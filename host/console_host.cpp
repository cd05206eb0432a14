/*
 * Shows a program's message boxes and input prompts as text on one stream and takes the replies
 * from another. Text is converted from the system's character set on its way out and back to it on
 * its way in. Prepared answers, which parseAnswers reads from a list, are used up in order across
 * all boxes. Plain mode prints just the text and never asks for a button.
 */
#include "host/console_host.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/charset.h"

namespace mirel::host {

ConsoleHost::ConsoleHost(bool plain, std::vector<int> answers, FILE* in, FILE* out)
    : plain_(plain), answers_(std::move(answers)), in_(in), out_(out) {}

void ConsoleHost::writeText(std::string_view text) {
  corekit::CoreString shown;
  // Text that cannot be converted is shown unconverted rather than dropped.
  if (!corekit::systemTextToConsole(text, shown)) shown.assign(text);
  std::string s(shown.chars(), shown.length());
  std::string lines;
  lines.reserve(s.size() + 1);
  // CR LF and a lone CR both become one LF: "a\r\nb\rc" comes out as three lines.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      lines += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      lines += s[i];
    }
  }
  // Empty text thus prints a blank line, and text that already ends its line gets no second one.
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  std::fwrite(lines.data(), 1, lines.size(), out_);
  std::fflush(out_);
}

int ConsoleHost::nextAnswer() {
  return nextAnswer_ < answers_.size() ? answers_[nextAnswer_++] : 1;
}

// False only when the input ends before any character; an empty line, or a last line without its
// newline, still counts as read.
bool ConsoleHost::readLine(corekit::CoreString& line) {
  std::string typed;
  int c;
  bool any = false;
  while ((c = std::fgetc(in_)) != EOF) {
    any = true;
    if (c == '\n') break;
    typed += char(c);
  }
  if (!any) return false;
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  if (!corekit::consoleTextToSystem(typed, line)) line.assign(typed);
  return true;
}

int ConsoleHost::showMessageBox(const panekit::MessageBoxRequest& request) {
  if (plain_) {
    writeText(request.text);
    return nextAnswer();
  }
  static const char* const kinds[] = {"Meldung", "Frage", "Warnung", "Fehler"};
  std::fprintf(out_, "[%s] ", kinds[request.kind & 3]);
  if (!request.caption.empty()) writeText(request.caption);
  writeText(request.text);
  int count = panekit::buttonCount(request.buttons);
  if (count <= 1 && answers_.empty()) {
    std::fputs("(Enter) ", out_);
    std::fflush(out_);
    corekit::CoreString ignored;
    readLine(ignored);
    return 1;
  }
  // Once the prepared answers are used up the user is asked, whereas plain mode falls back to
  // button 1.
  if (nextAnswer_ < answers_.size()) return nextAnswer();
  for (;;) {
    for (int b = 1; b <= count; ++b)
      std::fprintf(out_, "%d=%s ", b, panekit::buttonLabel(request.buttons, b));
    std::fputs("? ", out_);
    std::fflush(out_);
    corekit::CoreString typed;
    // End of input must leave the loop here, or the question would repeat forever.
    if (!readLine(typed)) return request.defaultButton > 0 ? request.defaultButton : 1;
    // Text that is no number gives 0, which is out of range, so the question is put again.
    int b = std::atoi(typed.chars());
    if (typed.length() == 0) return request.defaultButton > 0 ? request.defaultButton : 1;
    if (b >= 1 && b <= count) return b;
  }
}

bool ConsoleHost::readInputLine(const panekit::InputRequest& request, corekit::CoreString& line) {
  if (!plain_ && !request.caption.empty()) {
    std::fputs("[", out_);
    std::fwrite(request.caption.data(), 1, request.caption.size(), out_);
    std::fputs("] ", out_);
  }
  writeText(request.text);
  return readLine(line);
}

// Accepts numbers from 1 to 99 separated by commas: "1,12" gives 1 and 12, while "", "1," and "0"
// are refused. After a refusal the vector may hold the numbers read so far.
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
