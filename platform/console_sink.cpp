/*
 * Holds the one process-wide sink pointer, passes grown screen text on to that sink, and maps
 * button sets to their labels.
 */
#include "platform/console_sink.h"

namespace panekit {

namespace {

ConsoleSink* g_sink = nullptr;

struct ButtonSetLabels {
  int count;
  const char* labels[3];
};
// Must stay in the order of ButtonSet, since labelsOf indexes by value minus BUTTONS_OK:
// BUTTONS_YES_NO, 3, reads entry 2, Ja and Nein.
constexpr ButtonSetLabels LABELS[] = {
    {1, {"OK"}},
    {2, {"OK", "Abbruch"}},
    {2, {"Ja", "Nein"}},
    {3, {"Ja", "Nein", "Abbruch"}},
    {2, {"Wiederholen", "Abbruch"}},
    {3, {"Abbrechen", "Wiederholen", "Ignorieren"}},
};

const ButtonSetLabels* labelsOf(ButtonSet buttons) {
  if (buttons < BUTTONS_OK || buttons > BUTTONS_ABORT_RETRY_IGNORE) return nullptr;
  return &LABELS[buttons - BUTTONS_OK];
}

}  // namespace

int buttonCount(ButtonSet buttons) {
  const ButtonSetLabels* set = labelsOf(buttons);
  return set ? set->count : 0;
}

const char* buttonLabel(ButtonSet buttons, int button) {
  const ButtonSetLabels* set = labelsOf(buttons);
  if (!set || button < 1 || button > set->count) return nullptr;
  return set->labels[button - 1];
}

void setConsoleSink(ConsoleSink* sink) { g_sink = sink; }

ConsoleSink* consoleSink() { return g_sink; }

size_t screenTextGrown(ScreenTextId id, std::string_view text) {
  size_t shown = g_sink ? g_sink->screenTextGrown(id, text) : 0;
  // Caps the sink's count at the bytes handed over: 12 reported for a text of 5 gives 5.
  return shown < text.size() ? shown : text.size();
}

}  // namespace panekit
