// ModulesToImage against image bytes written out from the image and module tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "golden.h"
#include "model/conversions.h"

using namespace relvan;
using namespace golden;

namespace {

constexpr uint8_t kFiller = 0x5A;  // every module byte the test does not set

// Fills every read slot with kFiller, so any image byte copied from a module byte the test never
// sets shows up as 0x5A in ExpectedImage.
ModuleSet FilledModules() {
  ModuleSet m;
  for (int n : kReadSlots) std::fill(m.slot(n).begin(), m.slot(n).end(), kFiller);
  return m;
}

// Modules as a device read could deliver them.
ModuleSet DeviceModules() {
  ModuleSet m = FilledModules();
  auto m0 = m.slot(0);
  PutField(m0, 0x108, 32, "55 4e 49 54");  // "UNIT"
  PutField(m0, 0x128, 32, "41 4c");
  Word(m0, 0x148, 2);
  Word(m0, 0x14c, 1234567);
  Word(m0, 0x150, 3);
  Word(m0, 0x154, 460);
  Word(m0, 0x158, 1);
  Word(m0, 0x160, 0x0100);  // replaced by module 4 word 0x48
  Word(m0, 0x174, 60999);
  Word(m0, 0x17c, 500);
  // receive groups: count 0x103 (low byte 3); all eight entries are read
  Word(m0, 0x280, 0x103);
  PutField(m0, 0x284 + 4, 32, "52 47");
  Word(m0, 0x284 + 0x24, 0x10005);
  Put(m0, 0x284 + 0x28, "01 00 02 00 03 00 04 00 05 00 00 00 00 00 00 00");
  // scan lists: the device reports 9
  Word(m0, 0x904, 9);
  // Module scan list entries are 1000 bytes apart. Entry i is given list word 0x100+i+1, word 1,
  // word 0x10000+i and byte i+10 at +0x328, so each one can be told apart in the image.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t e = 0x908 + 1000 * i;
    Word(m0, e + 0x24, 0x100 + i + 1);
    Word(m0, e + 0x28, 1);
    Word(m0, e + 0x2c, 0x10000 + i);
    m0[e + 0x328] = uint8_t(i + 10);
  }
  // digital channels
  Word(m0, 0x4788, 2);
  PutField(m0, 0x478c + 4, 32, "44 31");
  Put(m0, 0x478c + 0x24, "00 32 1b 08  c0 9e e6 05");  // tx 136000000 Hz, rx 99000000 Hz
  Put(m0, 0x478c + 0x33, "01");
  Put(m0, 0x478c + 0x39, "07 02 01  04 03 02 01  03");
  PutField(m0, 0x47d0 + 4, 32, "44 32");
  Put(m0, 0x47d0 + 0x24, "f0 f3 91 1b  00 84 d7 17");  // tx 462550000 Hz, rx 400000000 Hz
  Put(m0, 0x47d0 + 0x3b, "00");
  // analog channels
  Word(m0, 0x1512c, 2);
  PutField(m0, 0x15130 + 4, 32, "41 31");
  Put(m0, 0x15130 + 0x24,
      "00 84 d7 17  80 1a 70 18  02 00 00 00  01 00 00 00  17 00 01 00  05 00 00 00  00 00 02 01 02");
  PutField(m0, 0x1517c + 4, 32, "41 32");
  Put(m0, 0x1517c + 0x24, "00 00 00 00  00 00 00 00");
  Put(m0, 0x1517c + 0x30, "00 00 00 00  00 00 00 00");
  Put(m0, 0x1517c + 0x3f, "00 01");  // tx off (0, 0); rx CTCSS entry 0
  // user settings block
  Word(m0, 0x22cc8, 2);
  Word(m0, 0x22ccc, uint32_t(-100));
  m0[0x22cdc] = 1;
  m0[0x231f8] = 1;
  m0[0x231fa] = 1;
  Word(m0, 0x23200, uint32_t(-95));

  // Module 2 holds one zone. Its table word at 0x48 (0x77) and the zone's word at +0x44 (0x55)
  // land in ctx.zoneExtraWords, not in the image.
  auto m2 = m.slot(2);
  Word(m2, 0x40, 1);
  Word(m2, 0x48, 0x77);
  PutField(m2, 0x4c + 4, 32, "5a");
  Word(m2, 0x4c + 0x3c, 0x10002);
  Word(m2, 0x4c + 0x44, 0x55);
  Put(m2, 0x4c + 0x48, "01 00 00 00 03 00 00 00  01 01 00 00 05 00 01 00");

  auto m4 = m.slot(4);
  Word(m4, 0x44, 1);
  Word(m4, 0x48, 2);
  Word(m4, 0x78, 1);
  // 0x89c = 10000 gives screen saver code 2 at image 0x02. 0x8a0 = 15001 gives keyboard lock code
  // 3 at 0x11, just past the 15000 boundary.
  Word(m4, 0x890, 50);
  Word(m4, 0x89c, 10000);
  Word(m4, 0x8a0, 15001);
  Word(m4, 0x8c0, 2);
  Word(m4, 0x8c4, 20);
  Word(m4, 0x8d8, 1);
  Word(m4, 0x8e0, 1);
  Word(m4, 0x8f4, 1);
  // This value is only carried through ctx.userWord, which GoldenImage checks.
  Word(m4, 0x91c, 0xDEADBEEF);
  // Two 16-bit gains, -2 (fe ff) and 9. The -2 becomes code 3 - (-2) = 5 at image 0x0a, while 9
  // lies outside -3..3 and leaves code 3 at 0x0b.
  Put(m4, 0x3458, "fe ff 09 00 04 00 01 00");
  Word(m4, 0x3b5c, 1);
  Word(m4, 0x9d8, 3);
  Put(m4, 0x9dc, "23 00 00 00 05 00 00 00 06 01 00 00 00 00 00 00  59 00 00 00 00 00 00 00 00 00 00 00");
  Put(m4, 0x9fc, "37 00 00 00");

  // Private contacts start at 0xe8 and group contacts at 0x7dec, 0x40 bytes apart in the module.
  // The image stores them 36 and 52 bytes apart.
  auto m6 = m.slot(6);
  Word(m6, 0xe4, 2);
  PutField(m6, 0xe8 + 8, 16, "50 31");
  PutField(m6, 0xe8 + 0x28, 20, "31 30 30 31");
  PutField(m6, 0x128 + 8, 16, "50 32");
  PutField(m6, 0x128 + 0x28, 20, "31 30 30 32");
  Word(m6, 0x7de8, 3);
  PutField(m6, 0x7dec + 8, 16, "41 4c 4c");
  PutField(m6, 0x7dec + 0x28, 20, "31 36 37 37 37 32 31 35");
  PutField(m6, 0x7e2c + 8, 16, "47 31");
  PutField(m6, 0x7e2c + 0x28, 20, "31 30 30");
  PutField(m6, 0x7e6c + 8, 16, "47 32");
  PutField(m6, 0x7e6c + 0x28, 20, "32 30 30");

  auto m9 = m.slot(9);
  // Message table 1 counts 2 and table 2 counts 1, which gives bytes 02 01 at image 0x1e098.
  Word(m9, 0x40, 2);
  Word(m9, 0x7aec, 1);
  Put(m9, 0x44 + 0x03, "11 33");  // byte 0x03 is not read, 0x04 is
  Put(m9, 0x44 + 0x0f, "44 22");  // 0x0f is read, 0x10 is not

  auto m11 = m.slot(11);
  // Call list counts 1, 2 and 0 become the three bytes 01 02 00 at image 0x33aec.
  Word(m11, 0x68, 1);
  Word(m11, 0x141c, 2);
  Word(m11, 0x27d0, 0);
  return m;
}

// The bytes a conversion of DeviceModules must produce, starting from a zeroed image with band
// code 4, as ClearedImage gives. Every value below is either a field the test set or kFiller
// copied from an unset module byte.
SettingsImage ExpectedImage() {
  SettingsImage im;
  im.setBandCode(4);
  auto w = Bytes(im);
  // identity, timing and the user settings block
  PutField(w, 0x37f28, 32, "55 4e 49 54");
  PutField(w, 0x37f48, 32, "41 4c");
  Put(w, 0x37f68, "01 00 00 00  87 d6 12 00  00 00 00 00  03 00 00 00  02 00 00 00  cc 01 00 00  01 00 00 00");
  Put(w, 0x37f84, "01 02 02 01 0f 01");
  Put(w, 0x37f90, "3c 00 00 00  f4 01 00 00");
  // shortcut keys "#", "Y", "7"
  Put(w, 0x37f9c, "13 05 06  15 00 00  07 5a 5a");
  // receive groups: all eight records
  w[0x1de84] = 3;
  PutField(w, 0x1de86, 32, "52 47");
  Put(w, 0x1de86 + 0x20, "05 00  01 00 02 00 03 00 04 00 05 00 00 00 00 00 00 00");
  // Groups 1..7 get only the filler their unset 66-byte source entries held.
  for (uint32_t g = 1; g < 8; ++g) Fill(w, 0x1de86 + 66 * g, 0x32, kFiller);
  // scan lists 1..6 of the nine
  for (uint32_t i = 0; i < 6; ++i) {
    // Image scan lists are 410 bytes apart. Byte 1 is the low byte of the module word at +0x24,
    // byte 2 is the module byte at +0x328, and byte 0x0c is the low byte of the word at +0x2c.
    const uint32_t r = 0x3758c + 410 * i;
    w[r + 1] = uint8_t(i + 1);
    w[r + 2] = uint8_t(i + 10);
    Put(w, r + 0x0a, "01 00");
    w[r + 0x0c] = uint8_t(i);
    Fill(w, r + 0x0e, 63 * 4, kFiller);
  }
  // digital channels
  PutField(w, 0x40, 32, "44 31");
  Put(w, 0x60, "00 00 00 99  00 00 60 13  00 07 02 00  04 03 02 01  01 00 03");
  PutField(w, 0x7c, 32, "44 32");
  // Channel D2 set only byte 0x3b in its module tail, so most of its image tail is the 0x5a
  // filler.
  Put(w, 0x9c, "00 00 00 40  00 50 25 46  00 5a 5a 01  5a 5a 5a 5a  5a 00 5a");
  // analog channels; bytes 0x3a..0x3f of a record stay zero
  PutField(w, 0x7840, 32, "41 31");
  Put(w, 0x7860, "00 00 00 41  00 00 00 40  00 00 00 00  02 00 00 00  05 00 00 00  02 00 23 80  70 06");
  PutField(w, 0x7880, 32, "41 32");
  Put(w, 0x78ac, "5a 5a 5a 5a  5a 5a 5a 5a  5a 00 00 00  ff ff");
  // zones
  PutField(w, 0xf83c, 32, "5a");
  Put(w, 0xf85c, "02 00  01 00 03 00  01 00 05 00");
  // Member entries 2..15 of the one zone come from unset module bytes and carry the filler.
  for (uint32_t k = 2; k < 16; ++k) Put(w, 0xf85e + 4 * k, "5a 00 5a 5a");
  // contacts
  Put(w, 0x12e7c, "03 00 00 00");
  // Under language "0" every group contact's first 16 bytes hold the type text before the name and
  // number fields.
  for (uint32_t n = 0; n < 3; ++n) PutField(w, 0x12e80 + 52 * n, 16, "d7 e9 ba f4");  // "组呼"
  PutField(w, 0x12e80 + 16, 16, "41 4c 4c");
  PutField(w, 0x12e80 + 32, 20, "31 36 37 37 37 32 31 35");
  PutField(w, 0x12eb4 + 16, 16, "47 31");
  PutField(w, 0x12eb4 + 32, 20, "31 30 30");
  PutField(w, 0x12ee8 + 16, 16, "47 32");
  PutField(w, 0x12ee8 + 32, 20, "32 30 30");
  Put(w, 0x19680, "02 00 00 00");
  PutField(w, 0x19684, 16, "50 31");
  PutField(w, 0x19694, 20, "31 30 30 31");
  PutField(w, 0x196a8, 16, "50 32");
  PutField(w, 0x196b8, 20, "31 30 30 32");
  // general settings and mode switch
  Put(w, 0x00, "00 00 02 00 01 01");
  Put(w, 0x0a, "05 03 03 00 04 00 00 03 02 01 14 01");
  w[0x3a8f7] = 1;
  // messages: only the four byte ranges of each entry
  Put(w, 0x1e098, "02 01");
  // Two entries of message table 1, 628 bytes apart, and the single entry of table 2 at 0x2c044.
  // The four filled ranges are the only bytes the conversion copies.
  for (uint32_t rec : {0x2459cu, 0x2459cu + 628, 0x2c044u}) {
    Fill(w, rec + 0x04, 12, kFiller);
    Fill(w, rec + 0x18, 40, kFiller);
    Fill(w, rec + 0x54, 20, kFiller);
    Fill(w, rec + 0x74, 20, kFiller);
  }
  Put(w, 0x2459c + 0x04, "33");
  Put(w, 0x2459c + 0x0f, "44");
  // call logs
  Put(w, 0x33aec, "01 02 00");
  for (uint32_t rec : {0x33af0u, 0x34e78u, 0x34e78u + 100}) Fill(w, rec + 4, 96, kFiller);
  return im;
}

// The image that `m` converts into, starting from `im`.
SettingsImage Converted(const ModuleSet& m, SettingsImage im = SettingsImage(), const char* lang = "0") {
  ConversionContext ctx;
  // A fresh context on each call, so no value carries over from one case to the next.
  ModulesToImage(m, im, ctx, lang);
  return im;
}

// The image as the read procedure hands it over: cleared, band kept.
SettingsImage ClearedImage() {
  SettingsImage im;
  im.setBandCode(4);
  return im;
}

}  // namespace

TEST(ModulesToImage, GoldenImage) {
  const ModuleSet m = DeviceModules();
  SettingsImage im = ClearedImage();
  ConversionContext ctx;
  // Starts from the cleared band-4 image that a read hands over, so the result can be compared
  // with ExpectedImage byte for byte.
  const auto report = ModulesToImage(m, im, ctx, "0");

  const SettingsImage want = ExpectedImage();
  EXPECT_TRUE(SameBytes({im.data(), im.size()}, {want.data(), want.size()}));

  EXPECT_EQ(ctx.validScanListCount, 9);  // the device's count, though the image holds six lists
  EXPECT_EQ(ctx.zoneExtraWords.table, 0x77u);
  EXPECT_EQ(ctx.zoneExtraWords.zones[0], 0x55u);
  EXPECT_EQ(ctx.zoneExtraWords.zones[1], 0u);
  EXPECT_EQ(ctx.userWord, 0xDEADBEEFu);
  // Only the scan list table overflows here: the device gives nine lists against six image slots.
  ASSERT_EQ(report.bounded.size(), 1u);
  EXPECT_EQ(report.bounded[0].table, "scan lists");
  EXPECT_EQ(report.bounded[0].given, 9u);
  EXPECT_EQ(report.bounded[0].used, 6u);
}

TEST(ModulesToImage, GroupTypeTextFollowsTheLanguage) {
  struct Case {
    const char* lang;
    std::string_view hex;
  } cases[] = {{"0", "d7 e9 ba f4"},
               {"1", "47 72 6f 75 70 20 43 61 6c 6c"},
               {"2", "47 72 6f 75 70 20 43 61 6c 6c"},
               {"", "47 72 6f 75 70 20 43 61 6c 6c"}};
  for (const auto& c : cases) {
    ModuleSet m;
    Word(m.slot(6), 0x7de8, 1);
    // Only the first group contact's type text is compared. Every language other than "0", the
    // empty one included, yields the same bytes.
    const SettingsImage im = Converted(m, {}, c.lang);
    std::vector<uint8_t> want(16, 0);
    const auto text = Hex(c.hex);
    std::copy(text.begin(), text.end(), want.begin());
    EXPECT_EQ(std::vector<uint8_t>(im.at(0x12e80), im.at(0x12e80) + 16), want) << c.lang;
  }
}

TEST(ModulesToImage, TimeCodesAtTheirBoundaries) {
  struct Case {
    int32_t ms;
    uint8_t screenSaver, keyboardLock;
  } cases[] = {
      {0, 0, 0},      {5000, 1, 1},   {10000, 2, 2},  {20000, 3, 3},  {30000, 4, 4},  {60000, 5, 5},
      {15000, 1, 2},  {15001, 1, 3},  {7500, 1, 1},   {7501, 1, 2},   {45000, 1, 4},  {45001, 1, 5},
      {3999, 1, 1},   {4000, 1, 1},   {6001, 1, 1},   {12001, 1, 2},  {22001, 1, 3},  {24999, 1, 3},
      {35001, 1, 4},  {49999, 1, 5},  {50000, 1, 5},  {-1, 1, 1},     {-50000, 1, 1}, {8000, 1, 2},
  };
  // Both words get the same value. The cases show that the screen saver maps only 0, 5000, 10000,
  // 20000, 30000 and 60000 to codes 0..5, with any other value giving 1. The keyboard lock rounds
  // to the nearest of these, with a tie going down, so 7500→1 and 7501→2; negatives give 1.
  for (const auto& c : cases) {
    ModuleSet m;
    Word(m.slot(4), 0x89c, uint32_t(c.ms));
    Word(m.slot(4), 0x8a0, uint32_t(c.ms));
    const SettingsImage im = Converted(m);
    EXPECT_EQ(im.u8(0x0002), c.screenSaver) << c.ms;
    EXPECT_EQ(im.u8(0x0011), c.keyboardLock) << c.ms;
  }
}

TEST(ModulesToImage, GainsAndThresholdsByTheirLists) {
  struct Case {
    int16_t gain;
    uint8_t gainCode;
    int32_t avoidance;
    uint8_t avoidanceCode;
  } cases[] = {
      {3, 0, -80, 0},  {2, 1, -90, 1},   {1, 2, -100, 2}, {0, 3, -110, 3},  {-1, 4, -120, 4},
      {-2, 5, -130, 5}, {-3, 6, -140, 6}, {4, 3, -85, 0xAA}, {-4, 3, 0, 0xAA},
  };
  // Gain code is 3 - gain for -3..3, so -2 gives 5; the cases show 4 and -4 leave code 3.
  // Avoidance -80..-140 in steps of -10 gives codes 0..6. A value between steps, such as -85, or
  // outside the list, such as 0, keeps the prefilled 0xAA.
  for (const auto& c : cases) {
    ModuleSet m;
    Half(m.slot(4), 0x3458, uint16_t(c.gain));
    Half(m.slot(4), 0x345a, uint16_t(c.gain));
    Word(m.slot(0), 0x22ccc, uint32_t(c.avoidance));
    SettingsImage before;
    before.setU8(0x37f86, 0xAA);  // a value outside the list writes nothing
    const SettingsImage im = Converted(m, before);
    EXPECT_EQ(im.u8(0x0a), c.gainCode) << c.gain;
    EXPECT_EQ(im.u8(0x0b), c.gainCode) << c.gain;
    EXPECT_EQ(im.u8(0x37f86), c.avoidanceCode) << c.avoidance;
  }
}

TEST(ModulesToImage, ScanAccessThresholdModulo256) {
  struct Case {
    int32_t word;
    uint8_t code;
  } cases[] = {{-80, 0}, {-120, 40}, {0, 176}, {-336, 0}};
  // The code is (-80 - word) mod 256: -120 gives 40, 0 gives -80 + 256 = 176, and -336 gives 256,
  // which wraps to 0.
  for (const auto& c : cases) {
    ModuleSet m;
    Word(m.slot(0), 0x23200, uint32_t(c.word));
    const SettingsImage im = Converted(m);
    EXPECT_EQ(im.u8(0x37f88), c.code) << c.word;
  }
}

TEST(ModulesToImage, TonesAndCallTypesThatWriteNothingLeaveTheField) {
  // The image is prefilled so that "writes nothing" is visible.
  struct Tone {
    uint32_t value;
    uint8_t type;
    uint16_t code;
  } tones[] = {
      {0, 0, 0xFFFF},   {0, 1, 0x0000},         {1, 1, 0x0670},         {42, 1, 0x2541},
      {43, 1, 0xAAAA},  {0x10000 + 23, 2, 0x8023}, {0x10000 + 754, 3, 0xC754}, {5, 0, 0xAAAA},
      {1, 4, 0xAAAA},
  };
  // Type 0 writes 0xFFFF only for value 0, and type 1 writes for values up to 42 only. Types 2 and
  // 3 carry the decimal digits of the low half as hex digits under 0x8000 or 0xC000, so 23 gives
  // 0x8023. Type 4 writes nothing.
  for (const auto& t : tones) {
    ModuleSet m;
    Word(m.slot(0), 0x1512c, 1);
    Word(m.slot(0), 0x15130 + 0x30, t.value);
    m.slot(0)[0x15130 + 0x3f] = t.type;
    SettingsImage before;
    before.setU16(0x7840 + 0x38, 0xAAAA);
    const SettingsImage im = Converted(m, before);
    EXPECT_EQ(im.u16(0x7840 + 0x38), t.code) << t.value << "/" << int(t.type);
  }

  struct Call {
    uint8_t callType, contactType;
  } calls[] = {{1, 0}, {0, 1}, {2, 0xAA}, {0xFF, 0xAA}};
  // Call type 1 gives contact type 0 and call type 0 gives 1. Any other value, such as 2 or 0xFF,
  // keeps the prefilled 0xAA.
  for (const auto& c : calls) {
    ModuleSet m;
    Word(m.slot(0), 0x4788, 1);
    m.slot(0)[0x478c + 0x3b] = c.callType;
    SettingsImage before;
    before.setU8(0x40 + 0x2b, 0xAA);
    const SettingsImage im = Converted(m, before);
    EXPECT_EQ(im.u8(0x40 + 0x2b), c.contactType) << int(c.callType);
  }
}

// Every count of every module is 0x41414141 and every name non-empty: each table
// must stop at its capacity, and the bytes no conversion owns must stay zero.
TEST(ModulesToImage, HostileCountsStopAtEachTableCapacity) {
  ModuleSet m;
  for (int n : kReadSlots) std::fill(m.slot(n).begin(), m.slot(n).end(), 0x41);
  SettingsImage im;
  ConversionContext ctx;
  // Language "1" keeps the group type text away from the Chinese bytes.
  const auto report = ModulesToImage(m, im, ctx, "1");

  std::vector<std::string_view> tables;
  for (const auto& b : report.bounded) tables.push_back(b.table);
  // One report entry per capped table, in the order the conversion visits them.
  EXPECT_EQ(tables, (std::vector<std::string_view>{"scan lists", "digital channels", "analog channels", "zones",
                                                    "shortcut keys", "private contacts", "group contacts",
                                                    "message table 1", "message table 2", "call list 1",
                                                    "call list 2", "call list 3"}));
  // The caps as written: 500 private contacts, 512 group contacts, and 50 entries for each message
  // table and call list.
  EXPECT_EQ(im.u32(0x19680), 500u);
  EXPECT_EQ(im.u32(0x12e7c), 512u);
  EXPECT_EQ(im.u8(0x1e098), 50);
  EXPECT_EQ(im.u8(0x1e099), 50);
  EXPECT_EQ(im.u8(0x33aec), 50);
  EXPECT_EQ(im.u8(0x33aee), 50);
  // The context keeps the raw device count even though no more than six lists reach the image.
  EXPECT_EQ(ctx.validScanListCount, 0x41414141);

  struct Untouched {
    uint32_t offset, size;
  } untouched[] = {
      {0x00, 1},        {0x03, 1},         {0x06, 4},           {0x0f, 2},           {0x16, 0x2a},  // general, lone worker
      {0x19684 + 36 * 500, 36 * 12},      // private records 500..511
      {0x1de85, 1},
      {0x1e096, 2},                        // the first two message counters
      {0x1e09a, 0x2459c - 0x1e09a},        // the message page's own tables
      {0x33aef, 1},
      {0x37588, 4},                        // scan list count word
      {0x37f70, 4},  {0x37f79, 3}, {0x37f8a, 6}, {0x37f98, 4},
      {0x37f9c + 66, 24},                  // key records 22..29
      {0x37ff6, 128 * 82},                 // encryption keys
  };
  // Each listed range must still be zero after a conversion from modules full of 0x41.
  for (const auto& u : untouched)
    for (uint32_t i = 0; i < u.size; ++i) ASSERT_EQ(im.u8(u.offset + i), 0) << std::hex << u.offset + i;
  // channel record bytes that do not travel
  for (uint32_t r = 0; r < 512; ++r) {
    // In each of the 512 digital records, 60 bytes each from 0x40, these offsets take no module
    // byte.
    for (uint32_t i : {0x28u, 0x31u, 0x33u, 0x34u, 0x35u, 0x36u, 0x37u, 0x38u, 0x39u, 0x3au, 0x3bu})
      ASSERT_EQ(im.u8(0x40 + 60 * r + i), 0) << "digital " << r << " +" << i;
    // The same check for the 64-byte analog records from 0x7840.
    for (uint32_t i : {0x28u, 0x29u, 0x2au, 0x2bu, 0x35u, 0x3au, 0x3bu})
      ASSERT_EQ(im.u8(0x7840 + 64 * r + i), 0) << "analog " << r << " +" << i;
  }
  for (uint32_t r = 0; r < 511; ++r)  // the tail of record 511 is the start of zone 1
    for (uint32_t i = 0x3c; i < 0x40; ++i) ASSERT_EQ(im.u8(0x7840 + 64 * r + i), 0) << r;
  // Bytes 0x32..0x41 of each 66-byte receive group record must stay zero.
  for (uint32_t g = 0; g < 8; ++g)
    for (uint32_t i = 0x32; i < 0x42; ++i) ASSERT_EQ(im.u8(0x1de86 + 66 * g + i), 0) << g;
}
