/*
 * Pins the packed-digit conversions for frequencies and tone codes, between text, MHz, Hz, list
 * positions and module values.
 */
#include <gtest/gtest.h>

#include "model/encodings.h"

using namespace relvan;

// Text packs three integer and five decimal digits into eight nibbles; a sixth decimal is dropped,
// so 400.012345 gives 0x40001234. Text with no digits gives 255.
TEST(BcdFrequency, FromTextAndMHz) {
  struct Case {
    const char* text;
    uint32_t word;
  } cases[] = {
      {"136.000000", 0x13600000}, {"462.550000", 0x46255000}, {"400.012345", 0x40001234},
      {"174.000000", 0x17400000}, {"", 255},                  {".", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(BcdFromText(c.text), c.word) << c.text;
  EXPECT_EQ(BcdFromMHz(462.55), 0x46255000u);
  EXPECT_EQ(FrequencyText(400.0), "400.000000");
}

TEST(BcdFrequency, ToMHz) {
  EXPECT_DOUBLE_EQ(MHzFromBcd(0x13600000), 136.0);
  EXPECT_DOUBLE_EQ(MHzFromBcd(0x46255000), 462.55);
  EXPECT_DOUBLE_EQ(MHzFromBcd(0x40012345), 400.12345);
}

// The five-decimal text keeps all eight digits (leading zeros too) and shows a word that
// is no BCD as its hex digits instead of a made-up frequency.
TEST(BcdFrequency, FiveDecimalText) {
  struct Case {
    uint32_t word;
    const char* text;
    bool bcd;
  } cases[] = {
      {0x40012345, "400.12345", true}, {0x13600000, "136.00000", true}, {0x00000000, "000.00000", true},
      {0x09912345, "099.12345", true}, {0x000000FF, "000.000FF", false}, {0x4A000000, "4A0.00000", false},
      {0xFFFFFFFF, "FFF.FFFFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MHzText(c.word), c.text) << std::hex << c.word;
    EXPECT_EQ(IsBcd(c.word), c.bcd) << std::hex << c.word;
  }
}

TEST(BcdFrequency, ModuleHzBothWays) {
  // BcdFromHz keeps the leading eight decimal digits, so nine-digit 136000000 and eight-digit
  // 99000000 both fill the word.
  EXPECT_EQ(BcdFromHz(136000000), 0x13600000u);
  EXPECT_EQ(BcdFromHz(462550000), 0x46255000u);
  EXPECT_EQ(BcdFromHz(99000000), 0x99000000u);   // 8 digits only: 99.000 00 MHz
  EXPECT_EQ(HzFromBcd(0x13600000), 136000000u);
  EXPECT_EQ(HzFromBcd(0x4625500), 46255000u);     // seven BCD digits
  EXPECT_EQ(HzFromBcd(0), 0u);
  EXPECT_EQ(HzFromBcd(0x4a000000), 4u);           // reading stops at the first non-digit
}

TEST(ToneCode, FromChoiceText) {
  struct Case {
    const char* text;
    uint16_t code;
  } cases[] = {
      {"OFF", 0xFFFF},    {"67.0Hz", 0x0670},  {"254.1Hz", 0x2541}, {"100.0Hz", 0x1000},
      {"D023N", 0x8023},  {"D023I", 0xC023},   {"D754N", 0x8754},   {"0", 0x0000},
  };
  // Tones pack their digits with the point removed; digital codes put their three digits under
  // 0x8000 for N and 0xC000 for I.
  for (const auto& c : cases) EXPECT_EQ(ToneCodeFromText(c.text), c.code) << c.text;
}

TEST(ToneCode, ChoicesInListOrder) {
  const auto& c = ToneChoices();
  ASSERT_EQ(c.size(), 1u + 42u + 104u + 104u);
  EXPECT_EQ(c[0], "OFF");
  EXPECT_EQ(c[1], "67.0Hz");
  EXPECT_EQ(c[42], "254.1Hz");
  EXPECT_EQ(c[43], "D023I");
  EXPECT_EQ(c[43 + 103], "D754I");
  EXPECT_EQ(c[43 + 104], "D023N");
  EXPECT_EQ(c.back(), "D754N");
  EXPECT_EQ(ToneChoiceIndex(0xFFFF), 0u);
  EXPECT_EQ(ToneChoiceIndex(0x8023), 147u);
  EXPECT_FALSE(ToneChoiceIndex(0x0671).has_value());
}

TEST(ToneCode, FromModule) {
  // The second argument picks the kind: 0 is off, 1 indexes the tone table, and 2 and 3 read the
  // code number from the low 16 bits as N and I; other kinds, or a nonzero value with kind 0, give
  // none.
  EXPECT_EQ(ToneCodeFromModule(0, 0), 0xFFFF);
  EXPECT_EQ(ToneCodeFromModule(1, 1), 0x0670);
  EXPECT_EQ(ToneCodeFromModule(42, 1), 0x2541);
  EXPECT_EQ(ToneCodeFromModule(0, 1), 0x0000);   // ToneTable entry 0 is "0"
  EXPECT_FALSE(ToneCodeFromModule(43, 1).has_value());
  EXPECT_EQ(ToneCodeFromModule(0x10000 + 23, 2), 0x8023);
  EXPECT_EQ(ToneCodeFromModule(0x10000 + 754, 3), 0xC754);
  EXPECT_FALSE(ToneCodeFromModule(5, 0).has_value());
  EXPECT_FALSE(ToneCodeFromModule(1, 4).has_value());
}
