#pragma once
// A read or write run on a manual clock against the virtual radio's device logic,
// with no terminal: what the procedure sends goes to the radio, and the radio's
// answer comes back on the "line" a few milliseconds later. Every action is
// recorded with the time it was taken; message boxes close at once, the password
// dialog answers with `password`.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange.h"
#include "link/frame.h"
#include "link/module_files.h"
#include "model/conversions.h"
#include "model/module_image.h"
#include "model/settings_image.h"
#include "sim/content.h"
#include "sim/radio.h"
#include "tests/common/temp_dir.h"

namespace relvan::test {

// 2026-12-10 10:00:00.900 UTC: 0.9 s into a wall-clock second.
inline constexpr int64_t kStartMs = 1796896800900;

// The folder for the module transfer files of a run, ending in "/".
inline ModuleFilePaths FilesIn(const TempDir& dir) { return ModuleFilePaths{dir.path() + "/"}; }

// A settings image with some content in every area the device holds: band 4, named
// digital channels, a zone, a contact, the identity.
inline SettingsImage SampleImage(uint8_t band = 4) {
  SettingsImage im;
  im.setBandCode(band);
  for (uint32_t i = 0; i < 5; ++i) {
    DigitalChannelRecord ch(im, i);
    ch.setName("信道" + std::to_string(i + 1));
    ch.setRx(0x43012500 + i * 0x100);
    ch.setTx(0x43012500 + i * 0x100);
  }
  im.setText(img::kZones, 32, "区域A");
  return im;
}

// The modules of a radio that holds `image`, with a few messages and call records.
inline ModuleSet ModulesOf(SettingsImage image) {
  ConversionContext ctx;
  CountListsFromImage(image, ctx);
  ModuleSet m;
  ImageToModules(image, ctx, m);
  sim::FillSampleLogs(m);
  return m;
}

struct Timed {
  int64_t at = 0;  // ms since the start of the rig
  Action action;
};

class Rig {
 public:
  explicit Rig(sim::SimOptions options = {}, ModuleSet modules = ModulesOf(SampleImage()), std::string lang = "1")
      : clock_(kStartMs), radio_(options, std::move(modules)), lang_(std::move(lang)) {
    NewExchange();
  }

  // The device's answer to a request, before the radio sees it; nothing: the radio answers.
  std::function<std::optional<Bytes>(const Request&)> script;
  // The answer of the password dialog.
  std::optional<std::string> password;
  int latencyMs = 3;

  ManualClock& clock() { return clock_; }
  Exchange& ex() { return *ex_; }
  sim::VirtualRadio& radio() { return radio_; }
  int64_t now() const { return clock_.MonotonicMs() - kStartMs; }

  // Starts a run (the port has just been opened).
  void Start(Procedure& p) {
    portOpen_ = true;
    ex_->Start(p);
    Drain();
  }
  // The next run of the same procedure on a newly opened port.
  void Restart(Procedure& p) {
    NewExchange();
    Start(p);
  }
  // Moves the clock in steps of `stepMs` until the run has finished or `limitMs` passed.
  void Run(int64_t limitMs = 120000, int64_t stepMs = 5) {
    for (int64_t t = 0; t < limitMs && !ex_->finished(); t += stepMs) Step(stepMs);
  }
  void Step(int64_t ms) {
    clock_.Advance(ms);
    while (!line_.empty() && line_.front().first <= now()) {
      if (portOpen_) ex_->Feed(line_.front().second);
      line_.pop_front();
    }
    ex_->Advance();
    Drain();
  }

  // ---- what happened (of every run so far)
  std::vector<Timed> log;
  std::vector<Request> requests;  // as the device read them, with their times in requestTimes
  std::vector<int64_t> requestTimes;
  bool portOpen() const { return portOpen_; }

  template <class T>
  std::vector<T> All() const {
    std::vector<T> out;
    for (const Timed& t : log)
      if (auto* p = std::get_if<T>(&t.action)) out.push_back(*p);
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
  // Short names of the requests in order: "AT 0", "cpsinit", "PX 0", "DR 0/3", "UX 4"...
  std::vector<std::string> RequestNames() const {
    std::vector<std::string> out;
    for (const Request& r : requests) out.push_back(Name(r));
    return out;
  }
  static std::string Name(const Request& r) {
    switch (r.kind) {
      case Request::Kind::Text: return r.text;
      case Request::Kind::Short: return r.command.letters + " " + std::to_string(r.command.param);
      case Request::Kind::Data:
        return r.data.letters + " " + std::to_string(r.data.slot) + " " + std::to_string(r.data.packetNumber);
      case Request::Kind::Unknown: return "?";
    }
    return "?";
  }
  // Time of the first request with this name at or after request number `from`; -1 when none.
  int64_t TimeOf(const std::string& name, size_t from = 0) const {
    for (size_t i = from; i < requests.size(); ++i)
      if (Name(requests[i]) == name) return requestTimes[i];
    return -1;
  }
  Outcome outcome() const { return ex_->outcome(); }

 private:
  void NewExchange() {
    ex_ = std::make_unique<Exchange>(clock_, ExchangeSettings{lang_, nullptr});
    reader_.Clear();
  }
  void Drain() {
    while (auto a = ex_->TakeAction()) {
      log.push_back({now(), *a});
      if (auto* s = std::get_if<act::Send>(&*a)) {
        Deliver(s->bytes);
      } else if (auto* m = std::get_if<act::Message>(&*a)) {
        ex_->MessageClosed(m->token);
      } else if (auto* p = std::get_if<act::Password>(&*a)) {
        ex_->PasswordAnswered(p->token, password);
      } else if (std::holds_alternative<act::ClosePort>(*a)) {
        portOpen_ = false;
      }
    }
  }
  void Deliver(const Bytes& bytes) {
    for (const Bytes& message : reader_.Feed(bytes)) {
      const Request r = ParseRequest(message);
      requests.push_back(r);
      requestTimes.push_back(now());
      if (script) {
        if (std::optional<Bytes> reply = script(r)) {
          if (!reply->empty()) line_.push_back({now() + latencyMs, *reply});
          continue;
        }
      }
      const sim::Answer answer = radio_.Handle(message);
      if (answer.resetLine) line_.clear();
      int64_t at = now() + latencyMs;
      for (const sim::Piece& piece : answer.pieces) {
        at += piece.pauseMs;
        line_.push_back({at, piece.bytes});
      }
    }
  }

  ManualClock clock_;
  sim::VirtualRadio radio_;
  std::string lang_;
  std::unique_ptr<Exchange> ex_;
  RequestReader reader_;
  std::deque<std::pair<int64_t, Bytes>> line_;
  bool portOpen_ = true;
};

}  // namespace relvan::test
