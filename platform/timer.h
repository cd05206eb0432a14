// Timers: a subclass overrides timeout(), which the application's message
// pump (APPLICATION::processPendingMessages) calls on its own thread once
// the interval has elapsed. A started timer repeats every interval until it
// is stopped; intervals the pump missed give one notification, not several.
// A stopped or destroyed timer is never notified.
#pragma once
#include <cstdint>

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

class TIMER {
 public:
  TIMER() = default;
  virtual ~TIMER();
  TIMER(const TIMER&) = delete;
  TIMER& operator=(const TIMER&) = delete;

  // Milliseconds between notifications. Set on a running timer, the new
  // interval counts from now.
  void setInterval(uint32_t milliseconds);
  uint32_t interval() const { return interval_; }

  // (Re)starts: the first notification comes one interval from now.
  void start();
  void stop();
  bool isActive() const { return active_; }

 protected:
  virtual void timeout() {}

 private:
  friend class APPLICATION;
  // The pump: notifies every due timer once.
  static void deliverDue();
  uint32_t interval_ = 0;
  bool active_ = false;
  uint64_t due_ = 0;   // clock time of the next notification
  uint32_t pass_ = 0;  // pump pass that last notified or started it
  TIMER* previous_ = nullptr;
  TIMER* next_ = nullptr;
};

// The clock of every timer, in milliseconds. By default the monotonic
// clock; tests install their own. Null returns to the monotonic clock.
using TimerClock = uint64_t (*)();
void setTimerClock(TimerClock clock);
uint64_t timerNow();

}  // namespace panekit
#pragma GCC visibility pop
