#pragma once
// BcdFrequency and ToneCode: the frequency and tone encodings of the settings image.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relvan {

// ---- BcdFrequency ------------------------------------------------------------
// 8 BCD digits of a frequency in 10 Hz units in one 32-bit word (136 MHz = 0x13600000).

// The pages' rule: remove the point from a "%.6f" text, keep the first 8
// characters, read them as hexadecimal. An empty text (after removing the point) gives 255.
uint32_t BcdFromText(std::string_view mhzText);
// "%.6f" of a frequency in MHz.
std::string FrequencyText(double mhz);
// BcdFromText(FrequencyText(mhz)).
uint32_t BcdFromMHz(double mhz);
// The frequency a word stands for, in MHz (the digits read as decimal, / 100000).
// Nibbles above 9 are read as their value, so a word that is no valid BCD still maps somewhere.
double MHzFromBcd(uint32_t bcd);
// Every nibble is a decimal digit.
bool IsBcd(uint32_t bcd);
// "ddd.ddddd" of a word, as the channel file and the image check write it: its eight
// digits with a point after the third (0x40012345 -> "400.12345"). A nibble above 9 shows
// as its hexadecimal digit ("4A0.00000"), so every word has a text.
std::string MHzText(uint32_t bcd);
// Module side: Hz -> BcdFrequency. "%d" of the signed word, first 8 characters, read as hexadecimal.
uint32_t BcdFromHz(uint32_t hz);
// Module side: BcdFrequency -> Hz. "%x" of the word, a "0" appended, read as decimal up to the
// first character that is not a digit (0x13600000 -> 136000000; 0 -> 0).
uint32_t HzFromBcd(uint32_t bcd);

// ---- ToneCode ----------------------------------------------------------------
inline constexpr uint16_t kToneOff = 0xFFFF;

// ToneTable: entry 0 is "0", entries 1..42 the CTCSS tones "67.0Hz" .. "254.1Hz".
inline constexpr std::array<std::string_view, 43> kToneTable{
    "0",       "67.0Hz",  "69.3Hz",  "71.9Hz",  "74.4Hz",  "77.0Hz",  "79.7Hz",  "82.5Hz",  "85.4Hz",
    "88.5Hz",  "91.5Hz",  "94.8Hz",  "97.4Hz",  "100.0Hz", "103.5Hz", "107.2Hz", "110.9Hz", "114.8Hz",
    "118.8Hz", "123.0Hz", "127.3Hz", "131.8Hz", "136.5Hz", "141.3Hz", "146.2Hz", "151.4Hz", "156.7Hz",
    "162.2Hz", "167.9Hz", "173.8Hz", "179.9Hz", "186.2Hz", "192.8Hz", "203.5Hz", "206.5Hz", "210.7Hz",
    "218.1Hz", "225.7Hz", "229.1Hz", "233.6Hz", "241.8Hz", "250.3Hz", "254.1Hz"};

// The 104 DCS codes, three octal digits each.
inline constexpr std::array<std::string_view, 104> kDcsCodes{
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145", "152", "155", "156", "162",
    "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "251", "252", "255",
    "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343", "346", "351",
    "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "446", "452", "454", "455",
    "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

// A CTCSS text ("67.0Hz", also a ToneTable entry such as "0"): remove "." and "Hz", put "0" in front
// when three characters remain, read as hexadecimal.
uint16_t CtcssCode(std::string_view text);
// Tone from a choice text: "OFF" -> 0xFFFF; "DnnnN" -> 0x8nnn; "DnnnI" -> 0xCnnn; otherwise CTCSS.
uint16_t ToneCodeFromText(std::string_view text);
// The choice texts in list order: "OFF", the 42 CTCSS texts, the 104 inverted DCS codes "D023I".."D754I",
// the 104 normal DCS codes "D023N".."D754N".
const std::vector<std::string>& ToneChoices();
// The choice whose code equals `code`, or nullopt when none does.
std::optional<size_t> ToneChoiceIndex(uint16_t code);

// Module tone (value word, type byte) -> ToneCode. nullopt: the combination writes nothing.
// Type 1 values above 42 have no ToneTable entry and write nothing.
std::optional<uint16_t> ToneCodeFromModule(uint32_t value, uint8_t type);

}  // namespace relvan
