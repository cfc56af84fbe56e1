/*
 * Formats the progress, result and error texts of the read and write procedures. For texts with
 * counters, the local helper English picks one Format call per language, while B passes fixed
 * Chinese and English pairs to RuleB. ModuleLengthBad and WriteChunkUnreadable are Chinese
 * whatever the language, and WriteFileMissing is English. Zero-based packet indexes are shown
 * one-based. BandRangeText alone takes no language and maps a band code text to a frequency range.
 */
#include "link/procedure_texts.h"

#include "link/link_texts.h"
#include "model/lang.h"

namespace relvan::rwtext {

using linktext::Format;

namespace {
// Only the exact text "1" counts as English; "01" or " 1" select Chinese.
bool English(std::string_view lang) { return lang == "1"; }
std::string B(std::string_view lang, std::string_view zh, std::string_view en) {
  return std::string(RuleB(lang, zh, en));
}
}  // namespace

std::string ReadTitle(std::string_view lang) { return B(lang, "读频", "Reading frequency"); }

std::string ReadPrompt(std::string_view lang) {
  return B(lang, "读取 中转台写码数据 中......!", "Read the transponder data being written. And... !");
}

// The Chinese texts name the packet count before the packet number.
std::string ReadPacket(std::string_view lang, int slot, int index, int count) {
  // With slot 4, index 2 and count 9, the English text reads "the modular 4, 3/9 is in progress!".
  if (English(lang))
    return Format("Reading data from the repeater,the modular %d, %d/%d is in progress!", slot, index + 1, count);
  return Format("读取中转台写码数据第 %d 个模块，共 %d 包，第 %d 包开始传送", slot, count, index + 1);
}

// Slot 0 is counted as module 1 in Chinese and as module 0 in English.
std::string ReadModuleDone(std::string_view lang, int slot, int lastSlot) {
  // lastSlot is printed as the module total, while the number of modules in use is fixed at 7 in
  // the text.
  if (English(lang))
    return Format(
        "The %d module successfully read the code data written by the turntable! There are %d modules in total, "
        "among which 7 modules are used",
        slot, lastSlot);
  // Only slot 0 is remapped, so the Chinese module numbers for slots 0, 2 and 4 read 1, 2 and 4.
  return Format("读取中转台写码数据第 %d 个模块成功!共%d个模块，其中使用7个模块", slot == 0 ? 1 : slot, lastSlot);
}

std::string ReadSucceeded(std::string_view lang) {
  return B(lang, "读取中转台写码数据读取成功!", "Reading data from all the repeater succeed!");
}

// Takes no language, and the text is Chinese for every user.
std::string ModuleLengthBad(int slot) {
  return Format("串口获取终端模块长度大于写频软件长度,模块%d失败,停止写频", slot);
}

std::string UnknownReply(std::string_view lang) {
  return B(lang, "返回命令无法识别!", "fail to identity back command!");
}

std::string WriteStart(std::string_view lang) {
  return B(lang, "写入 中转台写码数据 中......", "Write into the transfer station coding data...");
}

// The packet index is zero-based and printed one-based. The Chinese text puts the packet count
// before the packet number.
std::string WritePacket(std::string_view lang, int slot, int index, int count) {
  if (English(lang))
    return Format("Writing data from the repeater,the modular %d, %d/%d is in progress!", slot, index + 1, count);
  return Format("写入中转台写码数据第 %d 个模块，共 %d 包，第 %d 包开始传送", slot, count, index + 1);
}

std::string WriteModuleDone(std::string_view lang, int slot, int lastSlot) {
  if (English(lang)) return Format("Writing data into the repeater,the modular %d/%d is successful!", slot, lastSlot);
  // As in ReadModuleDone, slot 0 of 7 prints "0/7" in English but "1/7" in Chinese.
  return Format("写入中转台写码数据第 %d/%d 个模块成功!", slot == 0 ? 1 : slot, lastSlot);
}

std::string Unpacking(std::string_view lang, int slot) {
  if (English(lang)) return Format("Decompression data module %d in the terminal", slot);
  return Format("终端解压数据模块%d中", slot);
}

std::string Restarting(std::string_view lang) {
  return B(lang, "写频完成，中转台重启中....请勿关闭CPS和电源",
           "Reloading the relay station...Please do not turn off the power.");
}

std::string WriteFinished(std::string_view lang, int currentSlot, int lastSlot) {
  // currentSlot appears only in the English text; the Chinese text names just the total.
  if (English(lang)) return Format("Writing data from the repeater, %d succeed!total of %d modules", currentSlot, lastSlot);
  return Format("写入中转台写码数据完成!总共%d 个模块", lastSlot);
}

std::string WriteSucceeded(std::string_view lang) {
  return B(lang, "中转台Relvan数据写频成功!",
           "Transmitting station Relvan data writing frequency operation completed successfully!");
}

std::string BandMismatch(std::string_view lang) {
  return B(lang, "写频选择频段范围与机器频段范围不一致!",
           "The writing frequency range does not match the frequency band range of the machine!");
}

// Takes no language: the path is followed by an English phrase.
std::string WriteFileMissing(std::string_view path) { return std::string(path) + " not found!"; }

std::string WriteChunkUnreadable(std::string_view path) { return "读取写码文件 " + std::string(path) + " 错误!"; }

std::string BandUnknown(std::string_view lang) { return B(lang, "频率范围不一致!", "Inconsistent frequency range!"); }

std::string TransferBusy(std::string_view lang) {
  return B(lang, "读频或写频正在进行中，请等它结束后再试!",
           "A read or write is still in progress. Please wait until it has ended!");
}

std::string BandRangeText(std::string_view codeText) {
  // Leading blanks, tabs and line ends are skipped. An empty text, or one made only of these,
  // returns an empty string.
  const size_t first = codeText.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  switch (codeText[first]) {
    case '0': return "136-174MHz";
    case '2': return "350-400MHz";
    case '4': return "400-470MHz";
    // Any other code returns only its first non-blank character, e.g. " 7x" gives "7".
    default: return std::string(1, codeText[first]);
  }
}

}  // namespace relvan::rwtext
