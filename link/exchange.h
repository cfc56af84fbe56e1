#pragma once
// The packet exchange with the device: the five senders, their reply timers,
// reply assembly, the time-out check with resends, the end-of-read and
// end-of-write answers, the unpack (UX) exchange and the "ERROR" rule.
//
// The engine does no I/O. A driver (io/LinkDriver, or a test) feeds it the bytes
// that arrive on the port (Feed) and lets it run whatever is due on its clock
// (Advance, at NextDueMs); it answers with actions (link/actions.h), which the
// driver takes with TakeAction. A procedure (read, write) plugs in through the
// Procedure interface and drives the exchange with the calls of the second half
// of the class: it sends requests, gets each complete reply in OnReply, and
// chains its steps with After (pauses), Show (message boxes) and AskPassword.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/actions.h"
#include "link/clock.h"
#include "link/diag_log.h"
#include "link/frame.h"

namespace relvan {

// The five senders. Each stores its message as the last frame, writes it, logs it,
// takes the send time and starts its reply timer (the unpack sender has none).
enum class Sender {
  ReadData,     // ComSendADReadData: timer 5, 50 ms, polls 8192 bytes, 5 s limit
  WriteData,    // ComSendADWriteData: timer 6, 100 ms, polls 2048 bytes, 6 s limit
  EndRead,      // ComSendADEndData (XX): timer 7, 50 ms, 3 s limit
  EndWrite,     // ComSendADEndReadData (DS): timer 8, 50 ms, 3 s limit
  EndCompress,  // ComSendADEndCompressData (UX): no timer
};

// Reply timer ids; 10 is the write's progress ticker (StartTimer).
inline constexpr int kTimerReadData = 5;
inline constexpr int kTimerWriteData = 6;
inline constexpr int kTimerEndRead = 7;
inline constexpr int kTimerEndWrite = 8;
inline constexpr int kTimerWriteProgress = 10;

// Where the running procedure stands, for the resend texts and the log records.
struct PacketInfo {
  int slot = 0;
  int index = 0;  // packet index, counted from 0
  int count = 0;  // packet count of the module
};

class Exchange;

class Procedure {
 public:
  virtual ~Procedure() = default;
  // The port is open and settled; send the first message.
  virtual void Start(Exchange& ex) = 0;
  // A complete reply to a request of ComSendADReadData or ComSendADWriteData.
  // The reply timer is already stopped; the assembled bytes stay in the frame
  // buffer until the next request empties it.
  virtual void OnReply(Exchange& ex, Sender sender, ByteView frame) = 0;
};

struct ExchangeSettings {
  std::string lang = "0";     // language code: "1" English, anything else Chinese
  DiagLog* log = nullptr;     // the diagnostic log; nullptr while it is switched off
};

class Exchange {
 public:
  Exchange(const Clock& clock, ExchangeSettings settings);
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // ======== the driver's side ========

  // Starts `procedure` 100 ms from now (the port has just been opened).
  void Start(Procedure& procedure);
  // Bytes that arrived on the port. They wait for the next poll of a reply timer.
  void Feed(ByteView bytes);
  // Runs every timer tick and pause that is due by the clock's present time.
  void Advance();
  // When Advance is next needed (monotonic ms), nothing when no timer or pause runs.
  std::optional<int64_t> NextDueMs() const;
  void MessageClosed(uint64_t token);
  void PasswordAnswered(uint64_t token, std::optional<std::string> password);
  // The port failed (gone, read error) and the driver has closed it: everything
  // pending ends and the user is told.
  void PortLost(const std::string& reason);
  // The next action to carry out, in order; nothing when none is waiting.
  std::optional<Action> TakeAction();
  bool finished() const { return finished_; }
  Outcome outcome() const { return outcome_; }

  // ======== the procedure's side ========

  const std::string& lang() const { return settings_.lang; }
  const Clock& clock() const { return clock_; }

  // The senders. `frame` becomes the last frame; stale input is dropped first.
  void Send(Sender sender, Bytes frame);
  void ComSendADReadData(Bytes frame) { Send(Sender::ReadData, std::move(frame)); }
  void ComSendADWriteData(Bytes frame) { Send(Sender::WriteData, std::move(frame)); }
  void ComSendADEndData() { Send(Sender::EndRead, BuildEndOfRead()); }
  void ComSendADEndReadData() { Send(Sender::EndWrite, BuildEndOfWrite()); }
  // The unpack exchange for one slot: UX with the slot and its transfer length,
  // then up to 10 polls for the device's answer; `then` runs when it is over,
  // whatever the answer (the write goes on either way).
  void ComSendADEndCompressData(uint8_t slot, uint32_t transferLength, std::function<void()> then);
  // AT 0 or AT 1: written and logged, then a pause of 100 ms; no answer awaited.
  void SendText(std::string_view text, std::function<void()> then);
  // Counts an attempt, empties the frame buffer, shows the resend text and sends
  // the last frame again through `sender` (as after a time-out).
  void Resend(Sender sender);

  int retryCount() const { return retryCount_; }
  // The last request went unanswered through all its attempts (the exchange gave up
  // on it); false again at the next send.
  bool gaveUp() const { return gaveUp_; }
  void setRetryCount(int n) { retryCount_ = n; }
  void setPacketInfo(const PacketInfo& p) { packet_ = p; }
  const PacketInfo& packetInfo() const { return packet_; }
  const Bytes& lastFrame() const { return lastFrame_; }
  void ClearFrameBuffer() { assembler_.Clear(); }

  void StartTimer(int id, int periodMs, std::function<void()> onTick);
  void StopTimer(int id);
  bool TimerRunning(int id) const;
  // Runs `next` after `ms` milliseconds; timers keep running meanwhile.
  void After(int ms, std::function<void()> next);
  // Shows a message box; `then` runs once the user has closed it.
  void Show(MessageBox box, std::function<void()> then = {});
  void AskPassword(std::function<void(std::optional<std::string>)> answered);
  // Waits 100 ms, closes the port and shows the closed text; then `then`.
  void ClosePort(std::function<void()> then = {});

  void Status(std::string text);
  void Help(std::string title, std::string prompt = {});
  // The text as help bar title and on the status bar.
  void StatusAndHelp(const std::string& text);
  void ProgressRange(int max);
  void ProgressPos(int pos);
  void Emit(Action action);
  // Appends a record to the diagnostic log when it is switched on.
  void Log(std::string_view message);
  bool logging() const { return settings_.log != nullptr; }

  // The procedure reached its successful end.
  void Succeed();

 private:
  struct Timer {
    int64_t periodMs = 0;
    int64_t due = 0;
    uint64_t seq = 0;  // order among steps due at the same time
    std::function<void()> onTick;
  };
  struct Pending {
    int64_t due = 0;
    uint64_t seq = 0;
    std::function<void()> run;
  };

  void OnReplyTick(Sender sender);
  void OnEndTick(Sender sender);
  void CheckTimeout(Sender sender);
  // Whole wall-clock seconds since the last send.
  int64_t SecondsSinceSend();
  void GiveUp(Sender sender);
  void PollCompressAnswer(int polls, std::function<void()> then);
  Bytes Poll(size_t max);
  void Purge() { input_.clear(); }
  void LogSent(Sender sender, const Bytes& frame);
  void LogReceived(bool readHandler, ByteView bytes, const std::string& text);
  void ShowFailure(const std::string& text, std::function<void()> then);
  void CheckFinished();

  const Clock& clock_;
  ExchangeSettings settings_;
  Procedure* procedure_ = nullptr;

  Bytes lastFrame_;
  FrameAssembler assembler_;
  std::deque<uint8_t> input_;
  int retryCount_ = 0;
  bool gaveUp_ = false;
  int64_t sendTime_ = 0;  // whole seconds of the wall clock
  PacketInfo packet_;

  std::map<int, Timer> timers_;
  std::vector<Pending> pending_;
  std::map<uint64_t, std::function<void()>> messageWaits_;
  std::map<uint64_t, std::function<void(std::optional<std::string>)>> passwordWaits_;
  uint64_t nextSeq_ = 0;
  uint64_t nextToken_ = 0;

  std::deque<Action> actions_;
  bool started_ = false;
  bool finished_ = false;
  bool lost_ = false;
  Outcome outcome_ = Outcome::Running;
};

// The sender's name as the log shows it.
std::string_view SenderName(Sender sender);

}  // namespace relvan
