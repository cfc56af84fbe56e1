/*
 * Runs a serial exchange without doing I/O itself: the driver feeds received bytes, calls Advance
 * at NextDueMs, answers message and password tokens, and drains queued actions with TakeAction.
 * Work is scheduled as one-shot pending steps (After) and periodic reply timers keyed by id, both
 * ordered by due time and then by one shared sequence number. The procedure sends frames through
 * Send, whose reply timer polls the input, hands a complete frame to Procedure::OnReply, or
 * resends and finally gives up on time-out. Once nothing is scheduled or awaited, a single
 * Finished action ends the run.
 */
#include "link/exchange.h"

#include <algorithm>

#include "link/link_texts.h"

namespace relvan {
namespace {

using linktext::Format;

// Per-sender reply handling: the timer id and its poll period, the most bytes taken per poll, and
// the time-out in whole wall-clock seconds.
struct SenderTraits {
  int timerId;      // 0: no reply timer
  int periodMs;
  size_t pollSize;
  int limitSeconds;
};

// EndCompress gets no timer, since PollCompressAnswer polls its answer instead; the final return
// covers values outside the enum.
SenderTraits TraitsOf(Sender s) {
  switch (s) {
    case Sender::ReadData: return {kTimerReadData, 50, 8192, 5};
    case Sender::WriteData: return {kTimerWriteData, 100, 2048, 6};
    case Sender::EndRead: return {kTimerEndRead, 50, 8192, 3};
    case Sender::EndWrite: return {kTimerEndWrite, 50, 8192, 3};
    case Sender::EndCompress: return {0, 0, 8192, 5};
  }
  return {0, 0, 8192, 5};
}

}  // namespace

std::string_view SenderName(Sender s) {
  switch (s) {
    case Sender::ReadData: return "ComSendADReadData";
    case Sender::WriteData: return "ComSendADWriteData";
    case Sender::EndRead: return "ComSendADEndData";
    case Sender::EndWrite: return "ComSendADEndReadData";
    case Sender::EndCompress: return "ComSendADEndCompressData";
  }
  return "";
}

Exchange::Exchange(const Clock& clock, ExchangeSettings settings) : clock_(clock), settings_(std::move(settings)) {}

// ======== driver side ========

void Exchange::Start(Procedure& procedure) {
  // A second Start is ignored; the procedure is kept by pointer, so it must outlive the run.
  if (started_) return;
  procedure_ = &procedure;
  started_ = true;
  // The port settles for 100 ms after opening.
  After(100, [this] { procedure_->Start(*this); });
}

void Exchange::Feed(ByteView bytes) {
  if (finished_ || lost_) return;
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  // A reply timer that is running looks at the new bytes now instead of at its next
  // poll; its time-out still counts whole seconds from the send.
  const int64_t now = clock_.MonotonicMs();
  // Only reply timers are pulled forward, and a timer already due keeps its earlier due time, so
  // the order of ticks is unchanged.
  for (int id : {kTimerReadData, kTimerWriteData, kTimerEndRead, kTimerEndWrite}) {
    auto it = timers_.find(id);
    if (it != timers_.end() && it->second.due > now) it->second.due = now;
  }
}

// Runs everything due, one item per pass: the earliest due time, and on a tie the lowest sequence
// number, so steps with equal delays run in the order they were made. Items that fall due
// meanwhile, such as After(0), run in the same call.
void Exchange::Advance() {
  for (;;) {
    const int64_t now = clock_.MonotonicMs();
    int timerId = 0;
    size_t pendingIndex = pending_.size();
    int64_t bestDue = 0;
    uint64_t bestSeq = 0;
    bool found = false;
    auto better = [&](int64_t due, uint64_t seq) {
      return due <= now && (!found || due < bestDue || (due == bestDue && seq < bestSeq));
    };
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (better(pending_[i].due, pending_[i].seq)) {
        found = true;
        bestDue = pending_[i].due;
        bestSeq = pending_[i].seq;
        pendingIndex = i;
      }
    }
    for (auto& [id, t] : timers_) {
      if (better(t.due, t.seq)) {
        found = true;
        bestDue = t.due;
        bestSeq = t.seq;
        timerId = id;
      }
    }
    if (!found) break;
    if (timerId != 0) {
      Timer& t = timers_[timerId];
      // A late tick is delivered once; the next one follows a full period later.
      t.due += t.periodMs;
      // Example: period 50, due 1000, now 1170: due becomes 1050, still past, so it is set to 1220
      // and the missed ticks are not replayed.
      if (t.due <= now) t.due = now + t.periodMs;
      t.seq = nextSeq_++;
      std::function<void()> tick = t.onTick;  // the tick may stop or replace the timer
      tick();
    } else {
      // Moved out and erased before running, because the step may add pending entries and shift
      // the vector.
      std::function<void()> run = std::move(pending_[pendingIndex].run);
      pending_.erase(pending_.begin() + ptrdiff_t(pendingIndex));
      run();
    }
  }
  CheckFinished();
}

// The earliest due time, possibly already past, for the driver's wake-up; nullopt when nothing is
// scheduled. Open message and password waits do not count, since only an answer ends them.
std::optional<int64_t> Exchange::NextDueMs() const {
  std::optional<int64_t> due;
  for (const Pending& p : pending_)
    if (!due || p.due < *due) due = p.due;
  for (const auto& [id, t] : timers_)
    if (!due || t.due < *due) due = t.due;
  return due;
}

void Exchange::MessageClosed(uint64_t token) {
  // Unknown or already answered tokens are ignored; the wait is erased before its continuation
  // runs, so that continuation may open a new one.
  auto it = messageWaits_.find(token);
  if (it == messageWaits_.end()) return;
  std::function<void()> then = std::move(it->second);
  messageWaits_.erase(it);
  if (then) then();
  CheckFinished();
}

void Exchange::PasswordAnswered(uint64_t token, std::optional<std::string> password) {
  auto it = passwordWaits_.find(token);
  if (it == passwordWaits_.end()) return;
  auto answered = std::move(it->second);
  passwordWaits_.erase(it);
  if (answered) answered(std::move(password));
  CheckFinished();
}

// Drops every timer, step, wait and unread byte; lost_ then makes Send, After, StartTimer and
// AskPassword ignore later calls. Show is not blocked, so the error box becomes the only wait and
// Finished follows its closing.
void Exchange::PortLost(const std::string& reason) {
  if (!started_ || finished_ || lost_) return;
  lost_ = true;
  timers_.clear();
  pending_.clear();
  messageWaits_.clear();
  passwordWaits_.clear();
  input_.clear();
  if (outcome_ == Outcome::Running) outcome_ = Outcome::Failed;
  Status(linktext::PortClosed(lang()));
  // The system's text of a vanished port is whatever error the port layer saw last
  // (after an end of file it is a stale, unrelated one): the user gets the program's
  // message, the diagnostic log also the system's words.
  const std::string text = linktext::PortLost(lang());
  StatusAndHelp(text);
  Log(reason.empty() ? text : text + " [system: " + reason + "]");
  Show(MessageBox{text, "", Icon::Error});
  CheckFinished();
}

std::optional<Action> Exchange::TakeAction() {
  if (actions_.empty()) return std::nullopt;
  Action a = std::move(actions_.front());
  actions_.pop_front();
  return a;
}

// Finished is pushed once, when no timer, step or wait is left; a run that never called Succeed
// ends as Failed.
void Exchange::CheckFinished() {
  if (!started_ || finished_) return;
  if (!timers_.empty() || !pending_.empty() || !messageWaits_.empty() || !passwordWaits_.empty()) return;
  finished_ = true;
  if (outcome_ == Outcome::Running) outcome_ = Outcome::Failed;
  actions_.push_back(act::Finished{outcome_});
}

// ======== procedure side ========

void Exchange::Send(Sender sender, Bytes frame) {
  if (lost_) return;
  // Whatever is still queued belongs to an earlier exchange.
  Purge();
  LogSent(sender, frame);
  lastFrame_ = frame;
  gaveUp_ = false;
  actions_.push_back(act::Send{std::move(frame)});
  // The send time is in wall-clock seconds, the base of CheckTimeout and PollCompressAnswer.
  sendTime_ = clock_.NowSeconds();
  const SenderTraits tr = TraitsOf(sender);
  // Data frames get OnReplyTick and end frames OnEndTick, each replacing a running timer of the
  // same id.
  if (tr.timerId == 0) return;
  if (sender == Sender::ReadData || sender == Sender::WriteData)
    StartTimer(tr.timerId, tr.periodMs, [this, sender] { OnReplyTick(sender); });
  else
    StartTimer(tr.timerId, tr.periodMs, [this, sender] { OnEndTick(sender); });
}

// A text command waits for no reply: `then` runs 100 ms later whatever comes back.
void Exchange::SendText(std::string_view text, std::function<void()> then) {
  if (lost_) return;
  Purge();
  actions_.push_back(act::Send{TextCommand(text)});
  Log(text);
  After(100, std::move(then));
}

// Each resend raises retryCount_, which CheckTimeout compares with 5. A data resend drops the
// partly assembled reply; EndRead and EndCompress resend without a status line.
void Exchange::Resend(Sender sender) {
  ++retryCount_;
  const std::string_view l = lang();
  switch (sender) {
    case Sender::ReadData:
      assembler_.Clear();
      StatusAndHelp(linktext::ResendRead(l, packet_.slot, packet_.index, packet_.count, retryCount_));
      break;
    case Sender::WriteData:
      assembler_.Clear();
      StatusAndHelp(linktext::ResendWrite(l, packet_.slot, packet_.index, packet_.count, retryCount_));
      break;
    case Sender::EndWrite:
      StatusAndHelp(linktext::ResendEndWrite(l, retryCount_));
      break;
    case Sender::EndRead:
    case Sender::EndCompress:
      break;
  }
  // A copy, since Send overwrites lastFrame_ with the frame it is given.
  Send(sender, Bytes(lastFrame_));
}

Bytes Exchange::Poll(size_t max) {
  const size_t n = std::min(max, input_.size());
  Bytes out(input_.begin(), input_.begin() + ptrdiff_t(n));
  input_.erase(input_.begin(), input_.begin() + ptrdiff_t(n));
  return out;
}

// At most pollSize bytes are taken per tick, 2048 for WriteData; the rest waits for the next tick.
void Exchange::OnReplyTick(Sender sender) {
  const SenderTraits tr = TraitsOf(sender);
  const Bytes chunk = Poll(tr.pollSize);
  if (chunk.empty()) {
    CheckTimeout(sender);
    return;
  }
  const std::string text = ChunkText(chunk);
  LogReceived(sender == Sender::ReadData, chunk, text);
  if (IsErrorText(text)) {
    // The device reports an error: show its text; the procedure goes no further.
    StopTimer(tr.timerId);
    Log(text);
    // No continuation: once the box is closed, Finished follows unless something else is
    // scheduled.
    Show(MessageBox{text, "", Icon::None});
    return;
  }
  if (!assembler_.Add(chunk)) {
    // Bytes that do not complete a reply are no answer: a peer that keeps talking
    // without ever ending a frame times out like a silent one.
    CheckTimeout(sender);
    return;
  }
  StopTimer(tr.timerId);
  // Copied out so the procedure gets bytes independent of the assembler's later state.
  const Bytes frame(assembler_.frame().begin(), assembler_.frame().end());
  if (procedure_) procedure_->OnReply(*this, sender, frame);
}

void Exchange::OnEndTick(Sender sender) {
  if (Poll(TraitsOf(sender).pollSize).empty()) {
    CheckTimeout(sender);
    return;
  }
  // Any answer at all ends the exchange.
  StopTimer(TraitsOf(sender).timerId);
  ClosePort();
}

// Example for ReadData: sent at second 100, a poll at second 105 reaches the 5 s limit; with
// retryCount_ above 5 it gives up, otherwise it resends.
void Exchange::CheckTimeout(Sender sender) {
  const SenderTraits tr = TraitsOf(sender);
  if (SecondsSinceSend() < tr.limitSeconds) return;
  if (retryCount_ > 5) {
    GiveUp(sender);
    return;
  }
  Resend(sender);
}

int64_t Exchange::SecondsSinceSend() {
  const int64_t now = clock_.NowSeconds();
  // A wall clock set back while a request waits would hold its time-out off for as
  // long as it went back: the wait counts from the moment it was set back instead.
  if (now < sendTime_) sendTime_ = now;
  return now - sendTime_;
}

// Stops the reply timer and marks gaveUp_; ReadData and the end senders close the port only after
// the user closes the box.
void Exchange::GiveUp(Sender sender) {
  StopTimer(TraitsOf(sender).timerId);
  gaveUp_ = true;
  const std::string text = linktext::Timeout(lang());
  switch (sender) {
    case Sender::ReadData:
      StatusAndHelp(text);
      Log(text);
      Show(MessageBox{text, "", Icon::None}, [this] { ClosePort(); });
      break;
    case Sender::WriteData:
      // The device is told the write is over; its answer (or silence) closes the port.
      ComSendADEndReadData();
      StatusAndHelp(text);
      Show(MessageBox{text, "", Icon::None});
      break;
    case Sender::EndRead:
    case Sender::EndWrite:
      StatusAndHelp(text);
      Show(MessageBox{text, "", Icon::None}, [this] { ClosePort(); });
      break;
    case Sender::EndCompress:
      break;
  }
}

// Without a reply timer, the answer is first looked at 500 ms after the send.
void Exchange::ComSendADEndCompressData(uint8_t slot, uint32_t transferLength, std::function<void()> then) {
  Send(Sender::EndCompress, BuildShortCommand("UX", slot, transferLength));
  After(500, [this, then = std::move(then)]() mutable { PollCompressAnswer(1, std::move(then)); });
}

// `polls` counts 50 ms waits for the rest of an answer that has started arriving; after the tenth
// partial poll the transfer fails.
void Exchange::PollCompressAnswer(int polls, std::function<void()> then) {
  const Bytes chunk = Poll(8192);
  // The error and failure paths purge before continuing; the success paths do not.
  auto purgeThen = [this, then] {
    Purge();
    if (then) then();
  };
  if (!chunk.empty()) {
    const std::string text = ChunkText(chunk);
    LogReceived(false, chunk, text);
    if (IsErrorText(text)) {
      Show(MessageBox{text, "", Icon::None}, purgeThen);
      return;
    }
    // The answer is only collected, not examined.
    if (assembler_.AppendRaw(chunk)) {
      if (then) then();
      return;
    }
    After(50, [this, polls, then, purgeThen]() mutable {
      if (polls >= 10) {
        ShowFailure(linktext::TerminalDataFailed(lang()), purgeThen);
        return;
      }
      PollCompressAnswer(polls + 1, std::move(then));
    });
    return;
  }
  // Nothing yet: the answer is not awaited beyond the first poll unless the
  // request is already 5 s old.
  if (SecondsSinceSend() < 5) {
    if (then) then();
    return;
  }
  // The re-poll is immediate and input_ cannot grow in between, so this recurses until retryCount_
  // passes 5 and the time-out box is shown.
  if (retryCount_ <= 5) {
    ++retryCount_;
    PollCompressAnswer(polls, std::move(then));
    return;
  }
  ShowFailure(linktext::Timeout(lang()), purgeThen);
}

void Exchange::ShowFailure(const std::string& text, std::function<void()> then) {
  StatusAndHelp(text);
  Show(MessageBox{text, "", Icon::None}, std::move(then));
}

// Replaces a timer of the same id; id 0 and a lost port start nothing. The first tick is one
// period away, and a period below 1 ms becomes 1.
void Exchange::StartTimer(int id, int periodMs, std::function<void()> onTick) {
  if (lost_ || id == 0) return;
  Timer& t = timers_[id];
  t.periodMs = std::max(1, periodMs);
  t.due = clock_.MonotonicMs() + t.periodMs;
  t.seq = nextSeq_++;
  t.onTick = std::move(onTick);
}

void Exchange::StopTimer(int id) { timers_.erase(id); }

bool Exchange::TimerRunning(int id) const { return timers_.count(id) != 0; }

// Negative delays count as zero; equal due times run in call order through the shared sequence
// number.
void Exchange::After(int ms, std::function<void()> next) {
  if (lost_) return;
  pending_.push_back(Pending{clock_.MonotonicMs() + std::max(0, ms), nextSeq_++, std::move(next)});
}

// Not blocked by a lost port, so PortLost can still show its box. One counter serves messages and
// passwords, so their tokens never coincide.
void Exchange::Show(MessageBox box, std::function<void()> then) {
  const uint64_t token = ++nextToken_;
  messageWaits_[token] = std::move(then);
  actions_.push_back(act::Message{token, std::move(box)});
}

void Exchange::AskPassword(std::function<void(std::optional<std::string>)> answered) {
  if (lost_) return;
  const uint64_t token = ++nextToken_;
  passwordWaits_[token] = std::move(answered);
  actions_.push_back(act::Password{token});
}

// The ClosePort action comes 100 ms after the request; `then` runs right after it is queued.
void Exchange::ClosePort(std::function<void()> then) {
  After(100, [this, then = std::move(then)] {
    actions_.push_back(act::ClosePort{});
    Status(linktext::PortClosed(lang()));
    if (then) then();
  });
}

void Exchange::Status(std::string text) { actions_.push_back(act::Status{std::move(text)}); }

void Exchange::Help(std::string title, std::string prompt) {
  actions_.push_back(act::Help{std::move(title), std::move(prompt)});
}

void Exchange::StatusAndHelp(const std::string& text) {
  Help(text);
  Status(text);
}

void Exchange::ProgressRange(int max) { actions_.push_back(act::ProgressRange{max}); }
void Exchange::ProgressPos(int pos) { actions_.push_back(act::ProgressPos{pos}); }
void Exchange::Emit(Action action) { actions_.push_back(std::move(action)); }

void Exchange::Log(std::string_view message) {
  if (settings_.log) settings_.log->Write(message);
}

// A Failed outcome, such as after PortLost, is never turned into success.
void Exchange::Succeed() {
  if (outcome_ == Outcome::Running) outcome_ = Outcome::Succeeded;
}

void Exchange::LogSent(Sender sender, const Bytes& frame) {
  if (!logging()) return;
  const LocalTime t = clock_.LocalNow();
  std::string msg = " " + LogMilliseconds(t) + "," +
                    Format("%s：%d/%d,%d,%s", std::string(SenderName(sender)).c_str(), packet_.index, packet_.count,
                           int(frame.size()), ChunkText(frame).c_str());
  if (sender == Sender::WriteData) msg += "," + HexText(frame);
  Log(msg);
}

void Exchange::LogReceived(bool readHandler, ByteView bytes, const std::string& text) {
  if (!logging()) return;
  const LocalTime t = clock_.LocalNow();
  std::string msg = LogShortTime(t) + " " + LogMilliseconds(t) + "," +
                    Format("%s：%d,%s", readHandler ? "HandleADReadData" : "HandleADWriteData", int(bytes.size()),
                           text.c_str());
  // Only data taken by the read handler is also logged in hex.
  if (readHandler) msg += "," + HexText(bytes);
  Log(msg);
}

}  // namespace relvan
