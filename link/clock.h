#pragma once
// Time as the radio link sees it. Time-outs compare whole seconds of the wall
// clock (so a limit of 5 s means somewhere between 4 and 5 real seconds); timers
// and pauses run on a monotonic clock; the diagnostic log names folders and
// stamps records with the local calendar time.
#include <cstdint>

namespace relvan {

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall clock: milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t NowMs() const = 0;
  // Milliseconds of a clock that never jumps; timers and pauses use it.
  virtual int64_t MonotonicMs() const = 0;
  // The local calendar time of the present moment.
  virtual LocalTime LocalNow() const = 0;

  int64_t NowSeconds() const;
};

// The calendar time of `ms` since the epoch, in UTC.
LocalTime UtcTimeOf(int64_t ms);

// A clock that moves only when told to. Its local time is UTC shifted by a fixed
// offset, so tests can place a record at any local time of day.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t startMs = 0, int64_t utcOffsetMs = 0) : now_(startMs), offset_(utcOffsetMs) {}
  int64_t NowMs() const override { return now_ + wallShift_; }
  int64_t MonotonicMs() const override { return now_; }
  LocalTime LocalNow() const override { return UtcTimeOf(NowMs() + offset_); }

  void Set(int64_t ms) { now_ = ms; }
  void Advance(int64_t ms) { now_ += ms; }
  // The wall clock is set (by the user, or by a time service) by `ms`; the
  // monotonic clock runs on undisturbed.
  void ShiftWall(int64_t ms) { wallShift_ += ms; }

 private:
  int64_t now_;
  int64_t offset_;
  int64_t wallShift_ = 0;
};

}  // namespace relvan
