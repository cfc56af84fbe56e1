#pragma once
// The frequency rules of the channel pages, analog and digital alike: what a typed
// frequency becomes, the band limits of BandCode, and the text a stored word shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace relvan::freq {

struct Limits {
  double lowMHz;
  double highMHz;
};

// BandCode 0: 136-174 MHz, 2: 350-400 MHz, 4: 400-470 MHz; any other code names no band.
std::optional<Limits> LimitsOfBand(uint8_t bandCode);
// A value below the band's lower limit becomes that limit, above the upper one the upper
// limit; without a band the value stays.
double ClampToBand(double mhz, uint8_t bandCode);

// Without a band the BcdFrequency word still holds exactly three digits before the point:
// a value outside this range would lose or shift digits (50 MHz would be stored as the
// word of 500 MHz), so it is refused.
inline constexpr Limits kEncodable{100.0, 999.99999};

// A frequency box left empty stands for this frequency.
inline constexpr double kEmptyBoxMHz = 400.0;

// The number a frequency box holds: the leading decimal number of the text (optional
// sign, digits, point, digits, exponent); 0 without one. Hexadecimal, "inf" and "nan"
// are not numbers here, so every result is finite.
double ParseFrequency(std::string_view text);
// Integer part of mhz * 100000 + 0.5, divided by 100000.
double RoundTo5Decimals(double mhz);

// The outcome of editing one frequency box while the other box holds `otherText`.
struct Edit {
  std::string text;   // "%.6f" of the edited value: the box's new text
  uint32_t word;      // its BcdFrequency word
  bool sameAsOther;   // both boxes give the same "%.6f" text
};
// The edited box's trimmed text (empty: 400.0) is clamped to the band and brought to
// 5 decimals; the other box's number (no default) only to 5 decimals. Without a band,
// a value that rounds to outside kEncodable is refused (nullopt): the box gets its
// previous text back after RangeMessage.
std::optional<Edit> EditFrequency(std::string_view editedText, std::string_view otherText, uint8_t bandCode);

// The refusal's message by rule B ("1" English, Chinese otherwise), UTF-8.
std::string_view RangeMessage(std::string_view languageCode);

// The text a list cell and a form box show for a stored word: its hexadecimal digits with
// a point after the third and a "0" appended (0x13600000 -> "136.000000").
std::string WordText(uint32_t word);

}  // namespace relvan::freq
