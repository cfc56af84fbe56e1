#pragma once
// The real clock: wall-clock time for time-outs and log records, a monotonic
// timer for pauses and reply timers, local calendar time for log folders.
#include <QElapsedTimer>

#include "link/clock.h"

namespace relvan {

class WallClock : public Clock {
 public:
  WallClock();
  int64_t NowMs() const override;
  int64_t MonotonicMs() const override;
  LocalTime LocalNow() const override;

 private:
  QElapsedTimer elapsed_;
};

}  // namespace relvan
