#pragma once
// The serial line between the tool and the radio, as the radio paces it: a byte takes
// its time on the line in both directions, as on a real line of the chosen speed
// (a pseudo-terminal itself ignores the baud rate). No I/O here; times come from
// the caller.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace relvan::sim {

using Clock = std::chrono::steady_clock;

// The time one byte takes on a line of `baud` 8N1 (ten bits); zero for no pacing.
Clock::duration ByteTime(uint32_t baud);

// The receiving half: when does a byte read now finish arriving on the line?
class Receiver {
 public:
  explicit Receiver(uint32_t baud) : byte_(ByteTime(baud)) {}
  // Call once per byte, in order, with the time the byte was read.
  Clock::time_point Arrived(Clock::time_point readAt);

 private:
  Clock::duration byte_;
  Clock::time_point busyUntil_{};
};

// The sending half. Bytes of a queued piece become due one byte time apart, from the
// moment the line is free (after the earlier pieces and the piece's own pause) and
// not before the piece's own earliest time. They are handed out in batches of a few
// milliseconds' worth, so a paced transfer wakes the radio about 250 times a second.
class Sender {
 public:
  explicit Sender(uint32_t baud);

  void Queue(std::vector<uint8_t> bytes, Clock::time_point notBefore, Clock::duration pause);

  // The bytes due at `now`, to be written; call Sent() with how many were taken.
  std::vector<uint8_t> Due(Clock::time_point now);
  void Sent(size_t n, Clock::time_point now);

  // When the next batch falls due; nothing when the queue is empty.
  std::optional<Clock::time_point> NextWake() const;
  bool idle() const { return queue_.empty(); }
  void Clear() { queue_.clear(); }

 private:
  struct Piece {
    std::vector<uint8_t> bytes;
    Clock::time_point notBefore;
    Clock::duration pause;
    size_t sent = 0;
    std::optional<Clock::time_point> start;
  };
  // When the piece's first byte may start: fixed once the piece is at the head.
  Clock::time_point StartOf(const Piece& p) const;

  Clock::duration byte_;
  size_t batch_;
  std::deque<Piece> queue_;
  Clock::time_point lineFree_{};
};

}  // namespace relvan::sim
