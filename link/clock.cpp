/*
 * Converts epoch milliseconds to whole seconds and UTC calendar fields, rounding toward minus
 * infinity so times before 1970 stay consistent.
 */
#include "link/clock.h"

namespace relvan {

int64_t Clock::NowSeconds() const {
  const int64_t ms = NowMs();
  // Floor division: -1 ms gives -((1 + 999) / 1000) = -1 s, not 0.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

LocalTime UtcTimeOf(int64_t ms) {
  int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  LocalTime t;
  t.millisecond = int(ms - secs * 1000);
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rem = secs - days * 86400;
  t.hour = int(rem / 3600);
  t.minute = int(rem % 3600 / 60);
  t.second = int(rem % 60);
  // Civil date from a day count (proleptic Gregorian calendar).
  days += 719468;
  // Eras are 400-year cycles of 146097 days; day 0 here is a 1 March.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = int(doy - (153 * mp + 2) / 5 + 1);
  // Months count from March (mp 0), so mp 10 and 11 are January and February of the next year.
  t.month = int(mp < 10 ? mp + 3 : mp - 9);
  t.year = int(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

}  // namespace relvan
