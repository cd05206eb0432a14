/*
 * Connects a running machine to the application's callbacks: its screen text, printer lines,
 * boxes, input lines and host commands go out here, and the answers come back. RunScope installs
 * the console sink and printer in process-wide settings and raises the busy flag, then undoes this
 * in its destructor, so one run must end before the next begins. A host command is wrapped in a
 * mirel_command that lives for a single callback; the extern "C" functions read its arguments and
 * gather its result, which is then stored in the form the result letter asks for. Text is
 * converted between the engine's character set and UTF-8 on the way.
 */
#include "host/embed/api_host.h"

#include <cstring>
#include <deque>
#include <vector>

#include "common/memory_access.h"
#include "host/embed/api_state.h"
#include "platform/charset.h"
#include "runtime/library/vmprint.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

// One host command call: the pushed argument block holds one far address
// per parameter letter (null for an optional argument left out).
struct mirel_command {
  const unsigned char* block = nullptr;
  // Dropping the dots makes a letter's index equal to its address's index in the block.
  std::string letters;  // without the '.' that marks the optional ones
  char resultLetter = 0;
  double number = 0;
  std::string text;
  bool hasNumber = false;
  bool hasText = false;
  // A deque leaves its elements where they are when it grows at the end. In a vector, short
  // strings would move and earlier returned pointers would dangle.
  std::deque<std::string> texts;  // what mirel_command_text returned (they stay in place)
};

namespace mirel::embed {

namespace {

corekit::FarPtr argumentAddress(const mirel_command* call, int index) {
  // Addresses are four bytes apart, so argument 2 is read from bytes 8 to 11.
  return load<corekit::FarPtr>(call->block + 4 * index);
}

bool inRange(const mirel_command* call, int index) {
  return call && index >= 0 && size_t(index) < call->letters.size();
}

// A run or call in progress (see engineBusy).
std::atomic<bool> g_engineBusy{false};

// LPRINT's printer during a run: the output callback of that run.
const ApiConsoleSink* g_printerSink = nullptr;

short writePrinterLine(VM&, short, std::string_view line) {
  if (g_printerSink) g_printerSink->write(host::consoleLines(line));
  return 0;
}

}  // namespace

bool engineBusy() { return g_engineBusy.load(); }

// Without an attached host the command counts as done: 0 is returned and the result slot stays as
// it was.
short ApiHostLink::documentsCall(short command, unsigned char* arguments, const char* letters,
                                 short resultLetter, unsigned char* result) {
  // The program's share keeps the host while it runs (attaching is refused
  // during a run), even when the application released its handle.
  if (!documents) return 0;
  return documents->CallCommand(command, arguments, letters, resultLetter, result);
}

short ApiHostLink::CallCommand(short command, unsigned char* arguments, const char* letters,
                               short resultLetter, unsigned char* result) {
  if (!callbacks_.command) return documentsCall(command, arguments, letters, resultLetter, result);
  mirel_command call{};
  call.block = arguments;
  call.resultLetter = char(resultLetter);
  // Letters "I.C" become "IC", so index 1 is the text argument, whose address is at offset 4.
  for (const char* l = letters; l && *l; ++l)
    if (*l != '.') call.letters += *l;
  // When the callback declines, the document host gets the original letters, dots included, and
  // anything the callback returned through `call` is dropped. Another nonzero code becomes the
  // command's error, with no result stored.
  int code = callbacks_.command(callbacks_.commandContext, command, &call);
  if (code == MIREL_NOT_HANDLED)
    return documentsCall(command, arguments, letters, resultLetter, result);
  if (code != 0) return short(code);
  // The result letter decides which answer counts. A numeric slot is left untouched if no number
  // was given, whereas 'C' is always stored, as null when there is no text.
  switch (resultLetter) {
    case 'I':
      if (call.hasNumber) store<int16_t>(result, truncToInt16(call.number));
      break;
    case 'L':
      if (call.hasNumber) store<int32_t>(result, truncToInt32(call.number));
      break;
    case 'D':
      if (call.hasNumber) store<double>(result, call.number);
      break;
    case 'C':
      // The machine copies the text when the call has returned.
      resultText_ = toEngine(call.text);
      // The pointer must outlive this function, so it points into the member and not into the
      // local `call`. The next text result overwrites it.
      store<const char*>(result, call.hasText ? resultText_.c_str() : nullptr);
      break;
  }
  return 0;
}

void ApiConsoleSink::write(std::string_view text) const {
  if (callbacks_.output && !text.empty())
    callbacks_.output(callbacks_.outputContext, text.data(), text.size());
}

void ApiConsoleSink::writeEngine(std::string_view engineText) const {
  if (!engineText.empty()) write(host::consoleLines(engineText));
}

// Writes what has not yet been shown of this screen text and closes an open line, so that a box or
// input prompt starts on a fresh one.
void ApiConsoleSink::showRest(panekit::ScreenTextId id, std::string_view text) {
  writeEngine(screen_.rest(id, text));
  if (!host::endsWithLineEnd(text)) write("\n");
}

size_t ApiConsoleSink::screenTextGrown(panekit::ScreenTextId id, std::string_view text) {
  size_t forget = 0;
  writeEngine(screen_.grown(id, text, false, &forget));
  return forget;
}

int ApiConsoleSink::showMessageBox(const panekit::MessageBoxRequest& request) {
  showRest(request.screenText, request.text);
  // Buttons are numbered from 1, so with no callback the first one is the answer.
  if (!callbacks_.messageBox) return 1;
  std::vector<std::string> labels;
  for (int b = 1; b <= panekit::buttonCount(request.buttons); ++b)
    labels.push_back(host::engineToConsole(panekit::buttonLabel(request.buttons, b)));
  // Pointers are taken only when `labels` is complete, because its growth could move the strings.
  // They hold only while the callback runs.
  std::vector<const char*> pointers;
  for (const std::string& l : labels) pointers.push_back(l.c_str());
  std::string title = host::engineToConsole(request.caption);
  return callbacks_.messageBox(callbacks_.messageBoxContext, title.c_str(), request.kind,
                               pointers.data(), int(pointers.size()));
}

bool ApiConsoleSink::readInputLine(const panekit::InputRequest& request,
                                   corekit::CoreString& line) {
  showRest(request.screenText, request.text);
  // Without a callback, or when it returns null, there is no input and `line` is left unchanged.
  if (!callbacks_.input) return false;
  const char* typed = callbacks_.input(callbacks_.inputContext);
  if (!typed) return false;
  line.assign(toEngine(typed));
  return true;
}

RunScope::RunScope(const HostCallbacks& callbacks, std::atomic<bool>& stop)
    : sink_(callbacks), previous_(panekit::consoleSink()), stop_(stop) {
  // A stop requested before the run began is forgotten here; only one made from now on ends it.
  stop_.store(false);
  g_engineBusy.store(true);
  panekit::setConsoleSink(&sink_);
  g_printerSink = &sink_;
  library::setPrinterOutput(writePrinterLine);
  application_.setMessageHook(onMessages, this);
}

RunScope::~RunScope() {
  // The machine goes first because it still writes its gathered text through the sink. The busy
  // flag is cleared last, once the former sink is back.
  endMachine();
  library::setPrinterOutput(nullptr);
  g_printerSink = nullptr;
  panekit::setConsoleSink(previous_);
  g_engineBusy.store(false);
}

VM& RunScope::machine(VMDATA* data) {
  // `data` matters only on the first call; later calls return the existing machine.
  if (!vm_) vm_ = new VM(&application_, data);
  return *vm_;
}

void RunScope::endMachine() {
  delete vm_;
  // Cleared so that the destructor's own call does nothing after an explicit end.
  vm_ = nullptr;
}

void RunScope::onMessages(void* context) {
  auto* scope = static_cast<RunScope*>(context);
  // Without a machine the request stays pending, since the exchange is not reached. With one, the
  // exchange consumes it, so it is acted on once.
  if (!scope->vm_ || !scope->stop_.exchange(false)) return;
  // The machine stops before its next instruction; the run reports the stop.
  scope->stopped_ = true;
  scope->vm_->running = 0;
}

}  // namespace mirel::embed

using mirel::embed::argumentAddress;
using mirel::embed::inRange;

extern "C" {

int mirel_command_count(const mirel_command* call) { return call ? int(call->letters.size()) : 0; }

char mirel_command_type(const mirel_command* call, int index) {
  return inRange(call, index) ? call->letters[size_t(index)] : 0;
}

int mirel_command_given(const mirel_command* call, int index) {
  // A zero address marks an optional argument that was left out.
  return inRange(call, index) && argumentAddress(call, index) != 0;
}

double mirel_command_number(const mirel_command* call, int index) {
  // The result is 0 for a bad index, for a letter that is not numeric and for an address that does
  // not resolve. mirel_command_given tells an omitted argument from a real 0.
  if (!inRange(call, index)) return 0;
  corekit::FarPtr at = argumentAddress(call, index);
  switch (call->letters[size_t(index)]) {
    case 'I':
      if (auto* p = corekit::farResolve(at, 2)) return mirel::load<int16_t>(p);
      break;
    case 'L':
      if (auto* p = corekit::farResolve(at, 4)) return mirel::load<int32_t>(p);
      break;
    case 'D':
      if (auto* p = corekit::farResolve(at, 8)) return mirel::load<double>(p);
      break;
  }
  return 0;
}

const char* mirel_command_text(const mirel_command* call, int index) {
  if (!inRange(call, index)) return "";
  char letter = call->letters[size_t(index)];
  if (letter != 'C' && letter != 'F') return "";
  auto* p = corekit::farResolve(argumentAddress(call, index), sizeof(MRSTRING));
  if (!p) return "";
  const auto* s = reinterpret_cast<const MRSTRING*>(p);
  // The interface takes a const call, but the converted text must be kept somewhere. The pointer
  // returned is good until the command callback returns.
  auto* mutableCall = const_cast<mirel_command*>(call);
  mutableCall->texts.push_back(
      mirel::host::engineToConsole(std::string_view(s->chars(), size_t(s->length()))));
  return mutableCall->texts.back().c_str();
}

void mirel_command_return_number(mirel_command* call, double value) {
  if (!call) return;
  call->number = value;
  call->hasNumber = true;
}

void mirel_command_return_text(mirel_command* call, const char* text) {
  if (!call || !text) return;
  // Copied, so the caller's buffer may go at once. A later call replaces the text.
  call->text = text;
  call->hasText = true;
}

}  // extern "C"
