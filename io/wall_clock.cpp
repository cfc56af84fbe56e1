/*
 * Implements Clock with system time: epoch wall time, an elapsed timer for monotonic time, and
 * local calendar fields.
 */
#include "io/wall_clock.h"

#include <QDateTime>

namespace relvan {

// Monotonic time counts from construction.
WallClock::WallClock() { elapsed_.start(); }

int64_t WallClock::NowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

int64_t WallClock::MonotonicMs() const { return elapsed_.elapsed(); }

LocalTime WallClock::LocalNow() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return LocalTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

}  // namespace relvan
