#include "link/procedure_base.h"

#include <algorithm>
#include <iterator>

#include "model/module_image.h"

namespace relvan {

std::string DeviceVersionText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {
template <size_t N>
int NextIn(const std::array<int, N>& order, int slot) {
  auto it = std::find(order.begin(), order.end(), slot);
  if (it == order.end() || std::next(it) == order.end()) return -1;
  return *std::next(it);
}
}  // namespace

int NextReadSlot(int slot) { return NextIn(kReadSlots, slot); }
int NextWriteSlot(int slot) { return NextIn(kWriteSlots, slot); }

std::optional<DeviceInfo> DeviceProcedure::TakeDeviceInfo(Exchange& ex, ByteView frame) {
  const CpsInitReply r = ParseCpsInitReply(frame);
  if (!r.found) return std::nullopt;
  DeviceInfo info;
  info.bandChar = r.band;
  info.bandCode = BandCodeOf(r.band);
  info.hardware = r.hardware;
  info.software = r.software;
  info_ = info;
  ex.Emit(act::MachineInfo{info.bandCode ? std::to_string(*info.bandCode) : std::string(), info.hardware,
                           info.software});
  return info;
}

void DeviceProcedure::SendEnd(Exchange& ex, Sender end) {
  if (end == Sender::EndWrite)
    ex.ComSendADEndReadData();
  else
    ex.ComSendADEndData();
}

void DeviceProcedure::PasswordStep(Exchange& ex, Sender end) {
  ex.AskPassword([this, &ex, end](std::optional<std::string> password) {
    if (!password) {
      SendEnd(ex, end);
      return;
    }
    password_ = *password;
    // Fresh attempts for the end command, so that a device that answers it is told
    // apart from one that stayed silent six times.
    ex.setRetryCount(1);
    SendEnd(ex, end);
    WatchEnd(ex, end == Sender::EndWrite ? kTimerEndWrite : kTimerEndRead);
  });
}

void DeviceProcedure::WatchEnd(Exchange& ex, int timerId) {
  ex.After(50, [this, &ex, timerId] {
    if (ex.TimerRunning(timerId)) {
      WatchEnd(ex, timerId);
      return;
    }
    // The end command was answered, on any of its attempts, the last one included.
    // When all of them went unanswered the exchange has given up (time-out message,
    // port closed) and there is no device to start again with.
    if (!ex.gaveUp()) restartPending_ = true;
  });
}

bool DeviceProcedure::TakeRestart() {
  const bool restart = restartPending_;
  restartPending_ = false;
  return restart;
}

void DeviceProcedure::MarkSucceeded(Exchange& ex) {
  succeeded_ = true;
  ex.Succeed();
}

void DeviceProcedure::ShowAll(Exchange& ex, std::vector<MessageBox> boxes, std::function<void()> then) {
  if (boxes.empty()) {
    if (then) then();
    return;
  }
  MessageBox first = std::move(boxes.front());
  boxes.erase(boxes.begin());
  ex.Show(std::move(first), [&ex, rest = std::move(boxes), then = std::move(then)]() mutable {
    ShowAll(ex, std::move(rest), std::move(then));
  });
}

}  // namespace relvan
