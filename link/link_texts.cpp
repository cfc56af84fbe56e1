/*
 * Builds the user-facing texts of the serial port, its selection dialog and the packet exchange,
 * each returned as a std::string chosen by a language code. Fixed texts go through the local
 * helper B, which hands a Chinese and English pair to RuleB. Texts that carry a path, a group or
 * counters test the code directly, English for "1" and Chinese for any other, and fill in the
 * values by concatenation or through Format. The functions keep no state, so they can be called in
 * any order.
 */
#include "link/link_texts.h"

#include <cstdarg>
#include <cstdio>

#include "model/lang.h"

namespace relvan::linktext {

// Measures the output first with a null buffer, then formats into a string of that length plus one
// for the terminating zero, and trims that zero off. For "%d" with 42, the first pass gives 2, the
// buffer grows to 3, and the result is "42".
std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass consumes args, so a copy taken before it feeds the second pass.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  // A zero length (empty result) or a negative one (encoding error) leaves the string empty.
  if (n > 0) {
    out.resize(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(size_t(n));
  }
  va_end(again);
  return out;
}

namespace {
// Only converts RuleB's result into an owned string, so the public functions can return
// std::string.
std::string B(std::string_view lang, std::string_view zh, std::string_view en) {
  return std::string(RuleB(lang, zh, en));
}
}  // namespace

std::string PortNotChosen(std::string_view lang) {
  return B(lang, "请选择通信端口!", "Please select communication port!");
}

std::string OpenFailed(std::string_view lang, std::string_view devicePath) {
  if (lang == "1") return "Fail to open " + std::string(devicePath) + "!";
  return "打开 " + std::string(devicePath) + " 失败!";
}

std::string OpenDenied(std::string_view lang, std::string_view devicePath, std::string_view group,
                       std::string_view user) {
  // An empty user name becomes the literal $USER, so the shown usermod command still names a user
  // for the shell to expand.
  const std::string path(devicePath), grp(group), usr(user.empty() ? std::string_view("$USER") : user);
  if (lang == "1")
    return "No permission to open " + path + "! The port belongs to the group \"" + grp +
           "\": add your user to it (sudo usermod -aG " + grp + " " + usr + "), then log out and log in again.";
  return "没有权限打开 " + path + "! 该端口属于用户组 \"" + grp + "\"，请把当前用户加入该组 (sudo usermod -aG " + grp +
         " " + usr + ")，然后注销并重新登录。";
}

std::string PortOpened(std::string_view lang) { return B(lang, "端口打开成功!", "succeed to open the port!"); }
std::string PortClosed(std::string_view lang) { return B(lang, "端口已关闭!", "Port is off already!"); }

std::string PortLost(std::string_view lang) { return B(lang, "通信端口已断开!", "The communication port is gone!"); }

std::string DialogTitle(std::string_view lang) { return B(lang, "通信端口", "Communication port"); }
std::string DialogOk(std::string_view lang) { return B(lang, "确定", "OK"); }
std::string DialogCancel(std::string_view lang) { return B(lang, "取消", "Cancel"); }
std::string DialogNoChoice(std::string_view lang) {
  return B(lang, "请选择通信端口", "Please select Communication port");
}

std::string VirtualRadio(std::string_view lang, std::string_view path) {
  // Both languages append the path and a closing parenthesis around RuleB's text, e.g. "Virtual
  // radio (/dev/pts/3)" with the English text.
  return B(lang, "虚拟电台 (", "Virtual radio (") + std::string(path) + ")";
}

std::string Timeout(std::string_view lang) { return B(lang, "通信端口读写超时!", "Com port reading timeout!"); }

namespace {
// The Chinese texts name the packet count before the packet number.
std::string Resend(std::string_view lang, const char* enVerb, const char* zhHead, const char* zhTail, int slot,
                   int index, int count, int retry) {
  // index is zero-based and printed one-based: slot 2, index 0, count 5, retry 3 gives "the
  // modular 2, 1/5 ... in the 3th attempt".
  if (lang == "1")
    return Format("%s data from the repeater,the modular %d, %d/%d is in progress!Timeout: Re-sending the message in "
                  "the %dth attempt",
                  enVerb, slot, index + 1, count, retry);
  // zhHead opens the Chinese sentence and zhTail sits between the packet number and the timeout
  // clause, so the read and write variants share one format.
  return Format("%s第 %d 个模块，共 %d 包，第 %d 包%s超时重新第%d次发送", zhHead, slot, count, index + 1, zhTail, retry);
}
}  // namespace

std::string ResendRead(std::string_view lang, int slot, int index, int count, int retry) {
  return Resend(lang, "Reading", "读取中转台写码数据", "，", slot, index, count, retry);
}

std::string ResendWrite(std::string_view lang, int slot, int index, int count, int retry) {
  return Resend(lang, "Writing", "写入中转台写码数据", "开始传送,", slot, index, count, retry);
}

std::string ResendEndWrite(std::string_view lang, int retry) {
  // Names no slot or packet, only the attempt number.
  if (lang == "1") return Format("Timeout: Re-sending the message in the %dth attempt", retry);
  return Format("超时重新第%d发送", retry);
}

std::string TerminalDataFailed(std::string_view lang) {
  return B(lang, "接收终端数据失败!", "Failed to receive terminal data!");
}

}  // namespace relvan::linktext

namespace relvan::linktext {

std::string TransferFolderFailed(std::string_view lang, std::string_view reason) {
  // The reason is appended as given, after a colon.
  if (lang == "1") return "Cannot use the folder of the transfer files: " + std::string(reason);
  return "无法使用传输文件的文件夹: " + std::string(reason);
}

}  // namespace relvan::linktext
