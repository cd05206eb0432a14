// Date and time of the system clock, as local time. The texts are static
// buffers of the library, valid until the same function is called again.
//
// Entry  decorated name  result
// DATE   DATE#XC         "MM-DD-YYYY"
// TIME   TIME#XC         "HH:MM:SS", 24-hour clock
// TIMER  TIMER#XD        seconds since midnight, with hundredths
#pragma once
#include <ctime>

namespace mirel::library {

// The clock the three read: the system's, or a fixed instant, for tests
// that run a program twice and must find the same time in both runs.
struct ClockSetting {
  bool fixed = false;
  timespec at{};  // the instant while fixed
};
ClockSetting& clockSetting();

void DATE(unsigned char* arguments, unsigned char* result);
void TIME(unsigned char* arguments, unsigned char* result);
void TIMER(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
