#pragma once
// What the radio link asks of the world around it. The exchange engine does no
// I/O on the line and owns no window: it is fed bytes and clock ticks and
// answers with these actions, which the io/ driver carries out (or a test
// records). Two of them wait for an answer: a message box (MessageClosed) and
// the password dialog (PasswordAnswered), both named by a token.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "link/frame.h"

namespace relvan {

enum class Icon { None, Information, Question, Warning, Error };

// A message box with an OK button. An empty caption means the application's
// title, "Relvan".
struct MessageBox {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  bool operator==(const MessageBox&) const = default;
};

enum class Outcome { Running, Succeeded, Failed };

namespace act {

// Write these bytes to the port.
struct Send {
  Bytes bytes;
};
// First pane of the status bar.
struct Status {
  std::string text;
};
// The help bar of the main view: a title and a prompt (the prompt may be empty).
struct Help {
  std::string title;
  std::string prompt;
};
// Progress bar: range 0 to `max`.
struct ProgressRange {
  int max = 0;
};
struct ProgressPos {
  int pos = 0;
};
// Show a message box; when the user has closed it, answer MessageClosed(token).
struct Message {
  uint64_t token = 0;
  MessageBox box;
};
// Ask for the device password; answer PasswordAnswered(token, text), or with
// nothing when the dialog was closed by its close box.
struct Password {
  uint64_t token = 0;
};
// Close the port (the engine has already paused the 100 ms that go before it).
struct ClosePort {};
// The device's band and versions from its answer to "cpsinit", for the machine
// information page: band code text "0", "2" or "4"; versions as received.
struct MachineInfo {
  std::string bandCode;
  std::string hardware;
  std::string software;
};
// The settings image was replaced by what came from the device: pages reload and
// the navigation tree is rebuilt.
struct ImageChanged {};
// Nothing is pending any more; no further action will come.
struct Finished {
  Outcome outcome = Outcome::Failed;
};

}  // namespace act

using Action = std::variant<act::Send, act::Status, act::Help, act::ProgressRange, act::ProgressPos, act::Message,
                            act::Password, act::ClosePort, act::MachineInfo, act::ImageChanged, act::Finished>;

}  // namespace relvan
