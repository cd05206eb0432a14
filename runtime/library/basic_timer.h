// The clock behind ON TIMER: one platform timer per machine, at most 16 in
// the process, whose time-out only sets the machine's timerPending flag.
#pragma once
#include <cstdint>

#include "common/visibility.h"
#include "platform/timer.h"

class VM;

class MIREL_EXPORT BASICTIMER : public panekit::TIMER {
 public:
  BASICTIMER(VM* owner, uint8_t* pendingFlag) : owner(owner), pendingFlag(pendingFlag) {}
  VM* owner;
  uint8_t* pendingFlag;

 protected:
  void timeout() override { TIMEOUT(); }

 public:
  void TIMEOUT() { *pendingFlag = 1; }
};

namespace mirel::library {

constexpr int TIMER_SLOTS = 16;

// The machine's timer, or null.
BASICTIMER* timerOf(const VM* vm);

}  // namespace mirel::library
