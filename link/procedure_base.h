#pragma once
// What the read, the write and the device query share: the device's answer to
// "cpsinit", the password step and the message chains.
//
// The password step ends the exchange and reopens the port around the password:
// once the user has given it, the end command (XX for a read, DS for a write) is
// sent, its answer closes the port and the run ends with restartPending(). The
// driver then starts the same procedure again (LinkDriver::Start opens the port
// anew), which sends "AT 0" and goes on at "cpsinit". The device takes no password
// in any frame; it lets the next "cpsinit" through.
//
//   ReadProcedure read(image, modules, context, files);
//   Outcome o;
//   do {
//     if (!driver.Start(read, port)) break;
//     o = driver.Wait();
//   } while (read.restartPending());
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/exchange.h"

namespace relvan {

// What the device reported about itself in its answer to "cpsinit".
struct DeviceInfo {
  char bandChar = 0;                // offset 2 from the "~" (0 when the answer ends before)
  std::optional<uint8_t> bandCode;  // 0, 2 or 4; nothing for an unknown band character
  std::string hardware;             // one character
  std::string software;             // 26 characters, as received (may hold zero bytes)
};

// A version field of the answer as text: the bytes up to the first zero byte, one
// character per byte (Latin-1), trailing blanks removed; UTF-8.
std::string DeviceVersionText(std::string_view bytes);

// The slot after `slot` in the read order 0, 2, 4, 6, 7, 9, 11 (-1 after the last).
int NextReadSlot(int slot);
// The slot after `slot` in the write order 0, 2, 4, 6, 7 (-1 after the last).
int NextWriteSlot(int slot);

class DeviceProcedure : public Procedure {
 public:
  // The device asked for its password, the user gave it and the end command has
  // ended the exchange: start this procedure again on a newly opened port.
  bool restartPending() const { return restartPending_; }
  // The password the user gave (empty when none was asked).
  const std::string& password() const { return password_; }
  // What the device reported in its last answer to "cpsinit".
  const std::optional<DeviceInfo>& deviceInfo() const { return info_; }
  // The procedure reached its successful end.
  bool succeeded() const { return succeeded_; }

 protected:
  // Reads the answer to "cpsinit" and hands the band and versions to the machine
  // information page. Nothing (and nothing shown) when the answer holds no "~%".
  // The band code text is empty for an unknown band character: the page then keeps
  // its band and still shows the versions.
  std::optional<DeviceInfo> TakeDeviceInfo(Exchange& ex, ByteView frame);
  // The password step: asks; closed without a password the end command is sent and
  // the procedure ends; with one, the end command is sent and, once it is answered,
  // the run ends with restartPending(). `end` is Sender::EndRead or Sender::EndWrite.
  void PasswordStep(Exchange& ex, Sender end);
  // At the start of a run: true (once) when this run is the restart after the password.
  bool TakeRestart();
  void MarkSucceeded(Exchange& ex);

  // Shows the boxes one after the other, then runs `then`.
  static void ShowAll(Exchange& ex, std::vector<MessageBox> boxes, std::function<void()> then);
  static MessageBox Box(std::string text) { return MessageBox{std::move(text), "", Icon::None}; }
  static void SendEnd(Exchange& ex, Sender end);

 private:
  void WatchEnd(Exchange& ex, int timerId);

  bool restartPending_ = false;
  bool succeeded_ = false;
  std::string password_;
  std::optional<DeviceInfo> info_;
};

}  // namespace relvan
