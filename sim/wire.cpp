/*
 * Derives one byte's line time from the baud rate and paces both directions with it.
 * Receiver::Arrived pushes a running busy-until time forward by one byte per call. Sender hands
 * out its head piece through Due, advances it through Sent and tells the caller when to wake
 * through NextWake. A piece's start is fixed the first time Due finds it due, and lineFree_, set
 * when a piece completes, decides when the next piece may start.
 */
#include "sim/wire.h"

#include <algorithm>

namespace relvan::sim {

Clock::duration ByteTime(uint32_t baud) {
  if (baud == 0) return Clock::duration::zero();
  // Ten bits per byte: at 9600 baud, 10'000'000'000 / 9600 gives 1041666 ns.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
}

Clock::time_point Receiver::Arrived(Clock::time_point readAt) {
  // A byte read after the line went idle arrives when it is read; bytes read in a burst land one
  // byte time apart after busyUntil_.
  busyUntil_ = std::max(busyUntil_, readAt - byte_) + byte_;
  return busyUntil_;
}

Sender::Sender(uint32_t baud) : byte_(ByteTime(baud)) {
  using namespace std::chrono;
  // A batch is the number of bytes that fit in 4 ms, at least one: 9600 baud gives 3. With no
  // pacing, one batch is the whole piece.
  batch_ = byte_ == Clock::duration::zero() ? SIZE_MAX : std::max<size_t>(1, size_t(milliseconds(4) / byte_));
}

void Sender::Queue(std::vector<uint8_t> bytes, Clock::time_point notBefore, Clock::duration pause) {
  if (bytes.empty()) return;
  queue_.push_back(Piece{std::move(bytes), notBefore, pause, 0, std::nullopt});
}

Clock::time_point Sender::StartOf(const Piece& p) const {
  return p.start ? *p.start : std::max(p.notBefore, lineFree_ + p.pause);
}

std::vector<uint8_t> Sender::Due(Clock::time_point now) {
  if (queue_.empty()) return {};
  Piece& p = queue_.front();
  if (now < StartOf(p)) return {};
  p.start = StartOf(p);
  size_t n = p.bytes.size();
  // Only bytes whose full time has passed count: 2.5 byte times after the start gives 2.
  if (byte_ != Clock::duration::zero()) n = std::min<size_t>(n, size_t((now - *p.start) / byte_));
  if (n <= p.sent) return {};
  return {p.bytes.begin() + long(p.sent), p.bytes.begin() + long(n)};
}

void Sender::Sent(size_t n, Clock::time_point now) {
  if (queue_.empty()) return;
  Piece& p = queue_.front();
  p.sent += n;
  if (p.sent < p.bytes.size()) return;
  // A write held up by a full terminal ends later than the line would have.
  lineFree_ = std::max(StartOf(p) + byte_ * int64_t(p.bytes.size()), now);
  queue_.pop_front();
}

std::optional<Clock::time_point> Sender::NextWake() const {
  if (queue_.empty()) return std::nullopt;
  const Piece& p = queue_.front();
  size_t target = p.sent + std::min(p.bytes.size() - p.sent, batch_);
  return StartOf(p) + byte_ * int64_t(target);
}

}  // namespace relvan::sim
