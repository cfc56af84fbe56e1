#pragma once
// The texts of the read and write procedures. Like the other texts of the link
// they are English for language code "1" and Chinese otherwise; a few exist in
// Chinese only and are shown in every language.
#include <string>
#include <string_view>

namespace relvan::rwtext {

// ---- read
std::string ReadTitle(std::string_view lang);   // help bar title at the start
std::string ReadPrompt(std::string_view lang);  // help bar prompt and status bar at the start
std::string ReadPacket(std::string_view lang, int slot, int index, int count);
std::string ReadModuleDone(std::string_view lang, int slot, int lastSlot);
std::string ReadSucceeded(std::string_view lang);
std::string ModuleLengthBad(int slot);  // Chinese in every language
std::string UnknownReply(std::string_view lang);
inline constexpr std::string_view kTempFileMissing = "AdDataTmp.bin not found!";

// ---- write
std::string WriteStart(std::string_view lang);
std::string WritePacket(std::string_view lang, int slot, int index, int count);
std::string WriteModuleDone(std::string_view lang, int slot, int lastSlot);
std::string Unpacking(std::string_view lang, int slot);
std::string Restarting(std::string_view lang);
std::string WriteFinished(std::string_view lang, int currentSlot, int lastSlot);
std::string WriteSucceeded(std::string_view lang);
std::string BandMismatch(std::string_view lang);
std::string WriteFileMissing(std::string_view path);     // path + " not found!"
std::string WriteChunkUnreadable(std::string_view path);  // Chinese in every language
inline constexpr std::string_view kPacketOutsidePlan = "WriteADData error!";

// ---- both
std::string BandUnknown(std::string_view lang);
// A read or a write was started while one is still running.
std::string TransferBusy(std::string_view lang);

// The range a band code text stands for: its first non-blank character "0" is
// "136-174MHz", "2" "350-400MHz", "4" "400-470MHz"; any other character is given
// back unchanged (and nothing for an empty text).
std::string BandRangeText(std::string_view codeText);

}  // namespace relvan::rwtext
