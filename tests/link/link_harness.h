#pragma once
// Runs an Exchange the way io/LinkDriver does, on a manual clock, recording
// every action. Message boxes are closed at once unless told otherwise.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/exchange.h"

namespace relvan::test {

// 2026-12-10 10:00:00.900 UTC: 0.9 s into a wall-clock second.
inline constexpr int64_t kStartMs = 1796896800900;

struct ScriptProcedure : Procedure {
  std::function<void(Exchange&)> start;
  std::function<void(Exchange&, Sender, ByteView)> reply;
  std::vector<Bytes> replies;
  void Start(Exchange& ex) override {
    if (start) start(ex);
  }
  void OnReply(Exchange& ex, Sender s, ByteView f) override {
    replies.emplace_back(f.begin(), f.end());
    if (reply) reply(ex, s, f);
  }
};

struct Harness {
  // With a `logRoot` the diagnostic log is on and writes below it.
  explicit Harness(std::string lang = "1", const std::string& logRoot = "", int64_t startMs = kStartMs)
      : clock(startMs),
        log(logRoot.empty() ? nullptr : std::make_unique<DiagLog>(logRoot, clock)),
        ex(clock, ExchangeSettings{std::move(lang), log.get()}) {}

  ManualClock clock;
  std::unique_ptr<DiagLog> log;
  Exchange ex;
  std::vector<Action> actions;
  bool closeMessages = true;

  void Drain() {
    while (auto a = ex.TakeAction()) {
      actions.push_back(*a);
      if (auto* m = std::get_if<act::Message>(&*a); m && closeMessages) ex.MessageClosed(m->token);
    }
  }
  void Start(Procedure& p) {
    ex.Start(p);
    Drain();
  }
  // Moves the clock on in steps of `stepMs`, running what is due after each.
  void Run(int64_t ms, int64_t stepMs = 10) {
    for (int64_t done = 0; done < ms && !ex.finished(); done += stepMs) {
      clock.Advance(stepMs);
      ex.Advance();
      Drain();
    }
  }
  void Feed(const Bytes& b) { ex.Feed(b); }
  // Runs what is due now, without moving the clock (as the driver does when bytes arrive).
  void Poll() {
    ex.Advance();
    Drain();
  }

  template <class T>
  std::vector<T> All() const {
    std::vector<T> out;
    for (const Action& a : actions)
      if (auto* p = std::get_if<T>(&a)) out.push_back(*p);
    return out;
  }
  std::vector<Bytes> Sent() const {
    std::vector<Bytes> out;
    for (auto& s : All<act::Send>()) out.push_back(s.bytes);
    return out;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (auto& m : All<act::Message>()) out.push_back(m.box.text);
    return out;
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (auto& s : All<act::Status>()) out.push_back(s.text);
    return out;
  }
  // Index of the first action of type T at or after `from`, or -1.
  template <class T>
  int IndexOf(size_t from = 0) const {
    for (size_t i = from; i < actions.size(); ++i)
      if (std::holds_alternative<T>(actions[i])) return int(i);
    return -1;
  }
};

}  // namespace relvan::test
