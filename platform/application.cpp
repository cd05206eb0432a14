/*
 * Keeps one process-wide application pointer; an application constructed while the slot is taken
 * is never registered, even after the first is destroyed.
 */
#include "platform/application.h"

#include "platform/timer.h"

namespace panekit {

namespace {
APPLICATION* g_application = nullptr;
}

APPLICATION::APPLICATION() {
  if (!g_application) g_application = this;
}

APPLICATION::~APPLICATION() {
  if (g_application == this) g_application = nullptr;
}

void APPLICATION::processPendingMessages() {
  TIMER::deliverDue();
  if (hook_) hook_(hookContext_);
}

APPLICATION* APPLICATION::instance() { return g_application; }

}  // namespace panekit
