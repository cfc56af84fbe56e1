/*
 * Converts typed or module-side values to and from the image's BcdFrequency and ToneCode words.
 * Most conversions print a number as text and read the digits back as hexadecimal through ReadHex,
 * so each decimal digit becomes one nibble. ToneChoices builds the tone list once. ToneChoiceIndex
 * maps a code back by converting each choice text again.
 */
#include "model/encodings.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace relvan {

namespace {
// There is no overflow guard, since callers cut the text to 8 characters first; example:
// "13600000" gives 0x13600000.
uint32_t ReadHex(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;  // reading stops at the first character that is not a hex digit
    v = v * 16 + uint32_t(d);
  }
  return v;
}
}  // namespace

uint32_t BcdFromText(std::string_view mhzText) {
  std::string digits;
  for (char c : mhzText)
    if (c != '.') digits += c;
  if (digits.empty()) return 255;
  // Example: "136.000000" loses its point, keeps "13600000" and reads as 0x13600000.
  return ReadHex(std::string_view(digits).substr(0, 8));
}

std::string FrequencyText(double mhz) {
  // "%.6f" without the process locale: the window program runs under the user's
  // locale, where printf may write a decimal comma that BcdFromText would keep.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, mhz, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

uint32_t BcdFromMHz(double mhz) { return BcdFromText(FrequencyText(mhz)); }

double MHzFromBcd(uint32_t bcd) {
  uint64_t v = 0;
  // Nibbles are taken from the top and used as decimal digits: 0x13600000 gives 13600000, which
  // divides to 136.0.
  for (int shift = 28; shift >= 0; shift -= 4) v = v * 10 + ((bcd >> shift) & 0xF);
  return double(v) / 100000.0;
}

bool IsBcd(uint32_t bcd) {
  for (int shift = 0; shift < 32; shift += 4)
    if (((bcd >> shift) & 0xF) > 9) return false;
  return true;
}

std::string MHzText(uint32_t bcd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", bcd);
  // %08X pads to eight digits, so the 3 + 5 split always has its characters.
  return std::string(buf, 3) + "." + std::string(buf + 3, 5);
}

uint32_t BcdFromHz(uint32_t hz) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(hz));
  // Example: 136000000 prints as "136000000", and its first 8 characters read as 0x13600000, which
  // drops the last digit.
  return ReadHex(std::string_view(buf).substr(0, 8));
}

uint32_t HzFromBcd(uint32_t bcd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x0", bcd);
  uint64_t v = 0;
  for (const char* p = buf; *p >= '0' && *p <= '9'; ++p) v = v * 10 + uint64_t(*p - '0');
  return static_cast<uint32_t>(v);  // wraps like the device's 32-bit word for out-of-range digits
}

uint16_t CtcssCode(std::string_view text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') continue;
    if (text.substr(i, 2) == "Hz") {
      ++i;
      continue;
    }
    s += text[i];
  }
  // Example: "67.0Hz" leaves "670", which is padded to "0670" and read as 0x0670; "254.1Hz" gives
  // 0x2541.
  if (s.size() == 3) s = "0" + s;
  return static_cast<uint16_t>(ReadHex(s));
}

uint16_t ToneCodeFromText(std::string_view text) {
  if (text == "OFF") return kToneOff;
  if (text.size() >= 5 && text[0] == 'D' && (text[4] == 'N' || text[4] == 'I')) {
    // The three octal digits are read as hexadecimal: "D023N" gives 0x8023 and "D023I" gives
    // 0xC023.
    const uint16_t digits = static_cast<uint16_t>(ReadHex(text.substr(1, 3)) & 0x0FFF);
    return static_cast<uint16_t>((text[4] == 'N' ? 0x8000 : 0xC000) | digits);
  }
  return CtcssCode(text);
}

const std::vector<std::string>& ToneChoices() {
  // The list is built once, on first use: 1 + 42 + 2 * 104 = 251 entries.
  static const std::vector<std::string> choices = [] {
    std::vector<std::string> v;
    v.reserve(1 + 42 + 2 * kDcsCodes.size());
    v.emplace_back("OFF");
    for (size_t i = 1; i < kToneTable.size(); ++i) v.emplace_back(kToneTable[i]);
    for (auto c : kDcsCodes) v.push_back("D" + std::string(c) + "I");
    for (auto c : kDcsCodes) v.push_back("D" + std::string(c) + "N");
    return v;
  }();
  return choices;
}

std::optional<size_t> ToneChoiceIndex(uint16_t code) {
  const auto& c = ToneChoices();
  // This is a linear scan; ToneTable entry 0 is not among the choices, so code 0 finds no index.
  for (size_t i = 0; i < c.size(); ++i)
    if (ToneCodeFromText(c[i]) == code) return i;
  return std::nullopt;
}

std::optional<uint16_t> ToneCodeFromModule(uint32_t value, uint8_t type) {
  if (value == 0 && type == 0) return kToneOff;
  if (type == 2 || type == 3) {
    char buf[16];
    // Example: type 2 with value 0x10000 + 23 prints "23", reads as 0x23 and gives 0x8023.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(value - 0x10000));
    const uint16_t low = static_cast<uint16_t>(ReadHex(buf) & 0x0FFF);
    return static_cast<uint16_t>((type == 2 ? 0x8000 : 0xC000) | low);
  }
  if (type == 1) {
    if (value >= kToneTable.size()) return std::nullopt;
    // Value 0 with type 1 selects the "0" entry and gives code 0.
    return CtcssCode(kToneTable[value]);
  }
  return std::nullopt;
}

}  // namespace relvan
