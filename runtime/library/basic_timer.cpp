/*
 * Keeps a process-wide table of timers in which a machine holds at most one entry. Starting reuses
 * the machine's slot or takes the first empty one, and stopping deletes the entry and frees its
 * slot.
 */
#include "runtime/library/basic_timer.h"

#include <new>

#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {
BASICTIMER* g_timerTable[TIMER_SLOTS];
}

BASICTIMER* timerOf(const VM* vm) {
  for (BASICTIMER* t : g_timerTable)
    if (t && t->owner == vm) return t;
  return nullptr;
}

}  // namespace mirel::library

using namespace mirel::library;

void VM::STARTTIMER(uint32_t milliseconds) {
  int slot = -1;
  for (int i = 0; i < TIMER_SLOTS && slot < 0; ++i)
    if (g_timerTable[i] && g_timerTable[i]->owner == this) slot = i;
  // Runs only when the machine has no slot yet, so a restart finds its place even with the table
  // full.
  for (int i = 0; i < TIMER_SLOTS && slot < 0; ++i)
    if (!g_timerTable[i]) slot = i;
  if (slot < 0) {
    SETERROR(ERR_NO_TIMERS);
    return;
  }
  delete g_timerTable[slot];
  g_timerTable[slot] = new (std::nothrow) BASICTIMER(this, &timerPending);
  if (!g_timerTable[slot]) return;
  g_timerTable[slot]->setInterval(milliseconds);
  g_timerTable[slot]->start();
}

void VM::STOPTIMER() {
  for (BASICTIMER*& t : g_timerTable) {
    if (t && t->owner == this) {
      delete t;
      t = nullptr;
      return;
    }
  }
}
