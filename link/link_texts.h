#pragma once
// The texts of the serial port and of the packet exchange. They follow the
// link's language rule: English for language code "1", Chinese otherwise.
#include <string>
#include <string_view>

namespace relvan::linktext {

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- the port ----
std::string PortNotChosen(std::string_view lang);
std::string OpenFailed(std::string_view lang, std::string_view devicePath);
// The device exists but the user may not read and write it: names the group that
// owns it and the fix (join that group, then log in again, as group changes take
// effect only in a new session).
std::string OpenDenied(std::string_view lang, std::string_view devicePath, std::string_view group,
                       std::string_view user);
std::string PortOpened(std::string_view lang);
std::string PortClosed(std::string_view lang);
// The port went away during a transfer (USB cable pulled, the other end of a
// pseudo-terminal closed); `reason` is the system's text.
std::string PortLost(std::string_view lang);

// ---- the port dialog ----
std::string DialogTitle(std::string_view lang);  // also the label
std::string DialogOk(std::string_view lang);
std::string DialogCancel(std::string_view lang);
std::string DialogNoChoice(std::string_view lang);
// The entry of the virtual radio that scripts/run starts, with its terminal's path.
std::string VirtualRadio(std::string_view lang, std::string_view path);

// ---- the exchange ----
std::string Timeout(std::string_view lang);
std::string ResendRead(std::string_view lang, int slot, int index, int count, int retry);
std::string ResendWrite(std::string_view lang, int slot, int index, int count, int retry);
std::string ResendEndWrite(std::string_view lang, int retry);
std::string TerminalDataFailed(std::string_view lang);

// ---- the transfer files ----
// Their folder could not be made or is not private to the user; `reason` names it.
std::string TransferFolderFailed(std::string_view lang, std::string_view reason);

}  // namespace relvan::linktext
