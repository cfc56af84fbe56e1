/*
 * Turns typed frequency text into a band-clamped, five-decimal value and its BcdFrequency word,
 * and turns a stored word back into display text. EditFrequency chains Trim, ParseFrequency,
 * ClampToBand and RoundTo5Decimals. It checks kEncodable only when LimitsOfBand finds no band,
 * because a clamped value already lies inside its band.
 */
#include "model/frequency.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/encodings.h"
#include "model/lang.h"
#include "model/text_codec.h"

namespace relvan::freq {

std::optional<Limits> LimitsOfBand(uint8_t bandCode) {
  switch (bandCode) {
    case 0: return Limits{136.0, 174.0};
    case 2: return Limits{350.0, 400.0};
    case 4: return Limits{400.0, 470.0};
    default: return std::nullopt;
  }
}

double ClampToBand(double mhz, uint8_t bandCode) {
  const std::optional<Limits> b = LimitsOfBand(bandCode);
  if (!b) return mhz;
  if (mhz < b->lowMHz) return b->lowMHz;
  if (mhz > b->highMHz) return b->highMHz;
  return mhz;
}

// Scans by hand for the longest leading number so that only that span goes to from_chars. Text
// such as "435.5MHz" yields 435.5, while "." or "abc" hold no digit and give 0.
double ParseFrequency(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  const size_t start = i;
  size_t digits = 0;
  for (; digit(i); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0) return 0.0;
  bool tinyExponent = false;
  // An 'e' counts only when digits follow it, after an optional sign. In "435e" or "4e+x" the
  // exponent stays outside the span and only the part before it is parsed.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    const bool negativeExponent = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (digit(k)) {
      for (i = k; digit(i); ++i) {}
      tinyExponent = negativeExponent;
    }
  }
  double v = 0.0;
  // from_chars does not depend on the process locale (the window sets one).
  const auto result = std::from_chars(text.data() + start, text.data() + i, v, std::chars_format::general);
  // An out-of-range result comes from an exponent too large for a double. A negative exponent
  // gives 0 and any other gives 1e300, so the value stays finite.
  if (result.ec == std::errc::result_out_of_range) v = tinyExponent ? 0.0 : 1e300;
  return negative ? -v : v;
}

// Example: 435.123456 becomes 43512345.6, plus 0.5 is 43512346.1, truncated to 43512346, which
// gives 435.12346.
double RoundTo5Decimals(double mhz) { return std::trunc(mhz * 100000.0 + 0.5) / 100000.0; }

std::optional<Edit> EditFrequency(std::string_view editedText, std::string_view otherText, uint8_t bandCode) {
  const std::string edited = Trim(editedText);
  const double value =
      RoundTo5Decimals(ClampToBand(edited.empty() ? kEmptyBoxMHz : ParseFrequency(edited), bandCode));
  if (!LimitsOfBand(bandCode) && (value < kEncodable.lowMHz || value > kEncodable.highMHz)) return std::nullopt;
  const double other = RoundTo5Decimals(ParseFrequency(Trim(otherText)));
  Edit e;
  e.text = FrequencyText(value);
  e.word = BcdFromText(e.text);
  e.sameAsOther = e.text == FrequencyText(other);
  return e;
}

std::string_view RangeMessage(std::string_view languageCode) {
  return RuleB(languageCode, "频率超出范围(100-999.99999MHz)",
               "The frequency is out of range (100-999.99999MHz).");
}

std::string WordText(uint32_t word) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", word);
  const std::string s = buf;
  // A word of three hexadecimal digits or fewer gets no point; for example, 0 becomes "00".
  if (s.size() <= 3) return s + "0";
  return s.substr(0, 3) + "." + s.substr(3) + "0";
}

}  // namespace relvan::freq
