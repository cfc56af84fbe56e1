#include <gtest/gtest.h>

#include "model/settings_image.h"
#include "model/text_codec.h"

using namespace relvan;

TEST(SettingsImage, ClearKeepsOnlyBandCode) {
  auto im = std::make_unique<SettingsImage>();
  for (uint32_t i = 0; i < kImageSize; ++i) im->setU8(i, uint8_t(i * 7 + 1));
  im->setBandCode(2);
  im->ClearKeepBand();
  EXPECT_EQ(im->bandCode(), 2);
  EXPECT_EQ(im->u8(img::kModeSwitch), 0);
  for (uint32_t i = 0; i < kImageSize; ++i)
    if (i != img::kBandCode) {
      ASSERT_EQ(im->u8(i), 0) << i;
    }
}

TEST(SettingsImage, AnalogRecordNeverTouchesItsReservedTail) {
  auto im = std::make_unique<SettingsImage>();
  // Zone 1's name begins where analog record 511's reserved tail lies.
  im->setText(img::kZones, 16, "ZONE");
  AnalogChannelRecord last(*im, 511);
  last.setName("A");
  last.setRx(0x40000000);
  last.setTone(ach::kTxTone, 0x0670);
  last.set(ach::kScanList, 3);
  last.clear();
  AnalogChannelRecord first(*im, 0);
  first.setName("B");
  last.copyFrom(first);
  EXPECT_EQ(im->text(img::kZones, 16), "ZONE");
  EXPECT_EQ(last.name(), "B");
}

TEST(SettingsImage, RecordViewsAddressTheFileLayout) {
  auto im = std::make_unique<SettingsImage>();
  DigitalChannelRecord d(*im, 3);
  d.setName("CH3");
  d.setRx(0x46255000);
  d.set(dch::kTimeSlot, 2);
  d.setContact(0x01020304);
  const uint32_t base = 0x40 + 3 * 60;
  EXPECT_EQ(im->u8(base), 'C');
  EXPECT_EQ(im->u32(base + 0x20), 0x46255000u);
  EXPECT_EQ(im->u8(base + 0x20), 0x00);  // little-endian
  EXPECT_EQ(im->u8(base + 0x23), 0x46);
  EXPECT_EQ(im->u8(base + 0x2a), 2);
  EXPECT_EQ(im->u32(base + 0x2c), 0x01020304u);
  // An empty name is an absent channel, whatever the frequency words hold.
  DigitalChannelRecord e(*im, 0);
  e.setRx(0x40000000);
  EXPECT_FALSE(e.present());
  EXPECT_EQ(CountLeadingDigital(*im), 0u);
}

TEST(TextField, ZeroPaddedCutAndTrimmed) {
  uint8_t f[9];
  std::memset(f, 0xAA, sizeof f);
  WriteTextField(f, 8, "ab");
  EXPECT_EQ(f[2], 0);
  EXPECT_EQ(f[7], 0);
  EXPECT_EQ(f[8], 0xAA);  // never past the width
  WriteTextField(f, 8, "abcdefghij");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f), 8), "abcdefgh");  // full: no terminator
  EXPECT_EQ(f[8], 0xAA);
  EXPECT_EQ(ReadTextField(f, 8), "abcdefgh");
  WriteTextField(f, 8, "  x  ");
  EXPECT_EQ(ReadTextField(f, 8), "x");
}

TEST(TextField, GbkAndAHalfCharacterAtTheEnd) {
  uint8_t f[5] = {};
  // "数字信道" is 8 bytes in GBK; a 5-byte field keeps two characters and half of the third.
  WriteTextField(f, 5, "数字信道");
  EXPECT_EQ(f[0], 0xCA);  // GBK of 数 is CA FD
  EXPECT_EQ(f[1], 0xFD);
  EXPECT_EQ(ReadTextField(f, 5), "数字");
  uint8_t g[32] = {};
  WriteTextField(g, 32, "数字信道001");
  EXPECT_EQ(ReadTextField(g, 32), "数字信道001");
}
