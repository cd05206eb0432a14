#include "platform/timer.h"

#include <time.h>

namespace panekit {

namespace {

// The started timers, in the order they were started.
TIMER* g_first = nullptr;
TIMER* g_last = nullptr;
uint32_t g_pass = 0;
bool g_delivering = false;
TimerClock g_clock = nullptr;

uint64_t monotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

}  // namespace

void setTimerClock(TimerClock clock) { g_clock = clock; }

uint64_t timerNow() { return g_clock ? g_clock() : monotonicMilliseconds(); }

TIMER::~TIMER() { stop(); }

void TIMER::setInterval(uint32_t milliseconds) {
  interval_ = milliseconds;
  if (active_) due_ = timerNow() + interval_;
}

void TIMER::start() {
  due_ = timerNow() + interval_;
  // Started during a pump pass, it waits for the next pass.
  pass_ = g_pass;
  if (active_) return;
  active_ = true;
  previous_ = g_last;
  next_ = nullptr;
  (g_last ? g_last->next_ : g_first) = this;
  g_last = this;
}

void TIMER::stop() {
  if (!active_) return;
  active_ = false;
  (previous_ ? previous_->next_ : g_first) = next_;
  (next_ ? next_->previous_ : g_last) = previous_;
  previous_ = next_ = nullptr;
}

void TIMER::deliverDue() {
  if (g_delivering || !g_first) return;
  g_delivering = true;
  uint64_t now = timerNow();
  uint32_t pass = ++g_pass;
  // A notification may stop, destroy or start any timer, so after each one
  // the walk begins again; the pass number keeps a timer from being
  // notified twice.
  bool notified = true;
  while (notified) {
    notified = false;
    for (TIMER* t = g_first; t; t = t->next_) {
      if (t->pass_ == pass || t->due_ > now) continue;
      t->pass_ = pass;
      t->due_ = now + t->interval_;
      t->timeout();
      notified = true;
      break;
    }
  }
  g_delivering = false;
}

}  // namespace panekit
