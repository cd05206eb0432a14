/*
 * Turns a reading of the clock into the library's date, time and seconds results. Each entry calls
 * now(), which takes the instant from clockSetting() and breaks it down into local fields, then
 * formats or adds up those fields. Entries called in a row read the clock separately, so midnight
 * can fall between them unless the setting is fixed.
 */
#include "runtime/library/date_time_functions.h"

#include <cstdio>
#include <ctime>

#include "runtime/library/entry_arguments.h"

namespace mirel::library {

namespace {

struct LocalTime {
  std::tm fields{};
  int hundredths = 0;
};

LocalTime now() {
  LocalTime local;
  timespec clock = clockSetting().at;
  if (!clockSetting().fixed) clock_gettime(CLOCK_REALTIME, &clock);
  time_t seconds = clock.tv_sec;
  localtime_r(&seconds, &local.fields);
  // Rounds down, so the value stays 0 .. 99: 987,654,321 ns gives 98.
  local.hundredths = int(clock.tv_nsec / 10'000'000);
  return local;
}

// Two digits of a field that is 0 .. 99 on every sane clock; a value out of
// that range cannot widen the text past its buffer.
int twoDigits(int value) { return value < 0 ? 0 : value % 100; }

}  // namespace

ClockSetting& clockSetting() {
  static ClockSetting setting;
  return setting;
}

void DATE(unsigned char*, unsigned char* result) {
  static char text[] = "00-00-1900";
  LocalTime local = now();
  int year = local.fields.tm_year + 1900;
  // A five-digit year would lose its last digit to the ten-character text.
  if (year < 0 || year > 9999) year = 1900;
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", twoDigits(local.fields.tm_mon + 1),
                twoDigits(local.fields.tm_mday), year);
  storeResultText(result, text);
}

void TIME(unsigned char*, unsigned char* result) {
  static char text[] = "00:00:00";
  LocalTime local = now();
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", twoDigits(local.fields.tm_hour),
                twoDigits(local.fields.tm_min), twoDigits(local.fields.tm_sec));
  storeResultText(result, text);
}

void TIMER(unsigned char*, unsigned char* result) {
  LocalTime local = now();
  const std::tm& t = local.fields;
  // 13:45:30 with 25 hundredths gives 46800 + 2700 + 30 + 0.25 = 49530.25.
  storeResultDouble(result, t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec + local.hundredths / 100.0);
}

}  // namespace mirel::library
