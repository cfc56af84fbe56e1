// ImageToModules against module bytes written out from the module tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "golden.h"
#include "model/conversions.h"

using namespace relvan;
using namespace golden;

namespace {

// Every read slot starts filled with this byte, so an expected block built from it shows which
// bytes ImageToModules writes and which it leaves alone.
constexpr uint8_t kOld = 0xEE;  // what the last device read left in the buffers

ModuleSet OldModules() {
  ModuleSet m;
  // The golden test expects slots 9 and 11 to come back still holding kOld.
  for (int n : kReadSlots) std::fill(m.slot(n).begin(), m.slot(n).end(), kOld);
  return m;
}

// An image with something in every region that travels, and a few things that do not.
SettingsImage RichImage() {
  SettingsImage im;
  auto b = Bytes(im);
  // general settings
  Put(b, 0x00, "00 00 03 00 01 01 01 01");  // 0x07 recording = 1
  Put(b, 0x0a, "00 06 05 00 09 00 00 05 03 01 14 02");
  im.setBandCode(4);
  im.setU8(0x3a8f7, 1);
  // identity and timing
  PutField(b, 0x37f28, 32, "50 43 c9 e8 d6 c3");  // "PC设置"
  PutField(b, 0x37f48, 32, "41 4c 49 41 53");     // "ALIAS"
  Word(b, 0x37f68, 1);
  Word(b, 0x37f6c, 1234567);
  Word(b, 0x37f70, 2);  // number display: files only
  Word(b, 0x37f74, 2);
  im.setU8(0x37f78, 2);
  Word(b, 0x37f7c, 460);
  Word(b, 0x37f80, 7);
  Put(b, 0x37f84, "01 02 02 01 28 01 03");  // encryption .. relay dispatch
  Word(b, 0x37f90, 60);
  Word(b, 0x37f94, 100000);
  Word(b, 0x37f98, 9999);  // total call time: files only
  // Each of the 24 three-byte key entries gets its index as first byte, so a misplaced entry shows
  // in the golden bytes.
  for (uint8_t k = 0; k < 24; ++k) b[0x37f9c + 3 * k] = k;
  Put(b, 0x37f9c + 3 * 10, "0a 03 09");
  Put(b, 0x37f9c + 3 * 5, "1e 01 02");  // key code 30: no character
  // receive groups: count 2, but record 2 has a name too
  im.setU8(0x1de84, 2);
  PutField(b, 0x1de86, 32, "52 47 31");
  Half(b, 0x1de86 + 0x20, 12);
  for (uint16_t k = 0; k < 12; ++k) Half(b, 0x1de86 + 0x22 + 2 * k, uint16_t(k + 1));
  PutField(b, 0x1de86 + 66, 32, "52 47 32");
  Half(b, 0x1de86 + 66 + 0x20, 1);
  Half(b, 0x1de86 + 66 + 0x22, 0x200);
  PutField(b, 0x1de86 + 132, 32, "52 47 33");
  // scan lists: list 1 with 80 members, list 2 with 3, list 3 beyond the valid count
  Put(b, 0x3758c, "00 50 05 01 01 00 02 03 01");
  for (uint16_t k = 0; k < 80; ++k) Half(b, 0x3758c + 0x0a + 4 * k, k % 2), Half(b, 0x3758c + 0x0c + 4 * k, k);
  Put(b, 0x3758c + 410, "00 03 0a");
  Put(b, 0x3758c + 410 + 0x0a, "01 00 00 00  00 00 05 00  01 00 ff 01");
  Put(b, 0x3758c + 820, "00 01 07");
  Put(b, 0x3758c + 820 + 0x0a, "01 00 02 00");
  // The image's own count says 3, yet the golden expects two lists, because RichContext's
  // validScanListCount is what is used.
  Word(b, 0x37588, 3);
  // digital channels: four in the image, three in the list
  const uint32_t d = 0x40;
  PutField(b, d, 32, "43 48 31");
  Put(b, d + 0x20, "00 00 00 43  00 00 50 43  01 01 01 00  00 00 00 00  01 00 02 01 03 01 04");
  PutField(b, d + 60, 32, "43 48 32");
  Put(b, d + 60 + 0x20, "00 55 62 04  00 55 62 04  00 0f 00 01  07 00 00 00");  // seven BCD digits
  PutField(b, d + 120, 32, "43 48 33");
  Put(b, d + 120 + 0x20, "00 00 60 13  00 00 40 17  00 00 02 02  03 00 00 00  02 00 01");
  PutField(b, d + 180, 32, "43 48 34");
  // analog channels: present, never sent
  PutField(b, 0x7840, 32, "41 31");
  Put(b, 0x7840 + 0x20, "00 00 00 40 00 00 00 40");
  PutField(b, 0x7880, 32, "41 32");
  // zones: two in the image, one in the list
  PutField(b, 0xf83c, 32, "5a 31");
  Half(b, 0xf83c + 0x20, 3);
  // In module 2 each four-byte member entry becomes two words from its bytes 0 and 2, dropping
  // byte 1 (the 0x77). Only the first 16 entries go out, as the filler entries 3 to 15 in the
  // golden show.
  Put(b, 0xf83c + 0x22, "01 77 00 00  01 77 01 00  00 77 05 00");
  for (int k = 3; k < 100; ++k) Put(b, 0xf83c + 0x22 + 4 * k, "ff 00 ff 00");
  PutField(b, 0xf83c + 434, 32, "5a 32");
  // contacts
  Word(b, 0x12e7c, 3);
  PutField(b, 0x12e80, 16, "c8 ab ba f4");
  PutField(b, 0x12e80 + 16, 16, "c8 ab ba f4");
  PutField(b, 0x12e80 + 32, 20, "31 36 37 37 37 32 31 35");
  PutField(b, 0x12eb4, 16, "d7 e9 ba f4");
  PutField(b, 0x12eb4 + 16, 16, "47 31");
  PutField(b, 0x12eb4 + 32, 20, "31 30 30");
  PutField(b, 0x12ee8, 16, "d7 e9 ba f4");
  PutField(b, 0x12ee8 + 16, 16, "47 32");
  PutField(b, 0x12ee8 + 32, 20, "32 30 30");
  // Private contacts are 36-byte records of a 16-byte name and a 20-byte number.
  Word(b, 0x19680, 2);
  PutField(b, 0x19684, 16, "50 31");
  PutField(b, 0x19684 + 16, 20, "31 30 30 31");
  PutField(b, 0x196a8, 16, "50 32");
  PutField(b, 0x196a8 + 16, 20, "31 30 30 32");
  return im;
}

// Each count here is below what the image holds: three of four channels, one of two zones, two of
// three scan lists. The golden blocks follow these numbers, not the image's.
ConversionContext RichContext() {
  ConversionContext ctx;
  ctx.validScanListCount = 2;
  // table appears at module 2 offset 0x48. Only zones[0] appears, at 0x90, because zoneCount is 1.
  ctx.zoneExtraWords.table = 9;
  ctx.zoneExtraWords.zones[0] = 0x11223344;
  ctx.zoneExtraWords.zones[1] = 0x99999999;
  // This word appears at module 4 offset 0x91c.
  ctx.userWord = 0xCAFEBABE;
  ctx.digitalChannelCount = 3;
  ctx.zoneCount = 1;
  return ctx;
}

// The block has the slot's size with every byte set to fill, as the base that each golden test
// then patches.
std::vector<uint8_t> Expected(const ModuleSet& m, int slot, uint8_t fill) {
  return std::vector<uint8_t>(m.slot(slot).size(), fill);
}

}  // namespace

TEST(ImageToModules, GoldenModule0) {
  SettingsImage im = RichImage();
  ModuleSet m = OldModules();
  const auto report = ImageToModules(im, RichContext(), m);
  // Every count in RichContext fits its table, so nothing is reported as bounded.
  EXPECT_TRUE(report.bounded.empty());

  auto want = Expected(m, 0, kOld);
  std::span<uint8_t> w(want);
  PutField(w, 0x108, 32, "50 43 c9 e8 d6 c3");
  PutField(w, 0x128, 32, "41 4c 49 41 53");
  Put(w, 0x148,
      "02 00 00 00  87 d6 12 00  02 00 00 00  cc 01 00 00  07 00 00 00  00 00 00 00  02 00 00 00  00 00 00 00"
      "01 00 00 00  2c 01 00 00  88 13 00 00  60 ea 00 00  e0 93 04 00  a0 86 01 00  d0 07 00 00  07 00 00 00");
  Fill(w, 0x188, 0x32, 0);
  Put(w, 0x250, "01 00 00 00  80 93 dc 14  01 00 00 00  e8 03 00 00");
  Fill(w, 0x260, 20, 0);
  Put(w, 0x278, "00 00 00 00  e8 03 00 00  02 00 00 00");
  // receive groups: only the first eight member codes of group 1
  Put(w, 0x284, "00 00 00 00");
  PutField(w, 0x288, 32, "52 47 31");
  Put(w, 0x2a8, "0c 00 00 00  01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00");
  Put(w, 0x2ec, "01 00 00 00");
  PutField(w, 0x2f0, 32, "52 47 32");
  Put(w, 0x310, "01 00 00 00  00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  Put(w, 0x354, "00 00 00 00");  // group 3 lies beyond the count: number 0, but its fields travel
  PutField(w, 0x358, 32, "52 47 33");
  Fill(w, 0x378, 20, 0);
  // Receive group entries are 104 bytes from 0x284. For the 13 unused entries only the first 0x38
  // bytes are zeroed, and the rest keeps kOld.
  for (uint32_t i = 3; i < 16; ++i) Fill(w, 0x284 + 104 * i, 0x38, 0);
  // scan lists
  Put(w, 0x904, "02 00 00 00");
  // All 16 scan-list entries, 1000 bytes each, are zeroed up to 0x32b and carry the word 1 at
  // 0x32c. Byte 0x32b keeps the old value, as the scan-list test checks.
  for (uint32_t i = 0; i < 16; ++i) {
    Fill(w, 0x908 + 1000 * i, 0x32b, 0);
    Put(w, 0x908 + 1000 * i + 0x32c, "01 00 00 00");
  }
  // RichImage writes no scan-list name, yet each sent list gets one ending in its number: 31 here,
  // 32 for list 2.
  PutField(w, 0x90c, 32, "c9 a8 c3 e8 c1 d0 b1 ed 31");  // "扫描列表1"
  Put(w, 0x92c, "50 00 00 00");                          // count 80, 64 members sent
  for (uint8_t k = 0; k < 64; ++k) w[0x930 + 12 * k] = k % 2, w[0x934 + 12 * k] = k;
  // Byte 2 of each image list (05 for list 1, 0a for list 2) lands at +0x328 of its entry.
  Put(w, 0xc30, "05");
  Put(w, 0xcf0, "01 00 00 00");
  PutField(w, 0xcf4, 32, "c9 a8 c3 e8 c1 d0 b1 ed 32");
  Put(w, 0xd14,
      "03 00 00 00  01 00 00 00 00 00 00 00 00 00 00 00  00 00 00 00 05 00 00 00 00 00 00 00"
      "01 00 00 00 ff 01 00 00 00 00 00 00");
  Put(w, 0x1018, "0a");
  // digital channels 0..2; entry 3 onwards keeps the old bytes
  Put(w, 0x4788, "03 00 00 00");
  Put(w, 0x478c, "00 00 00 00");
  PutField(w, 0x4790, 32, "43 48 31");
  Put(w, 0x47b0, "c0 92 ed 19  80 47 a1 19  00 00 00 00  00 01 00 01  00 00 00 00  00 01 01 01  00 00 00 00  02 00 00 00");
  Put(w, 0x47d0, "01 00 00 00");
  PutField(w, 0x47d4, 32, "43 48 32");
  Put(w, 0x47f4, "98 cb c1 02  98 cb c1 02  00 00 00 00  00 01 00 00  00 00 00 00  00 0f 00 00  07 00 00 00  00 00 00 00");
  Put(w, 0x4814, "02 00 00 00");
  PutField(w, 0x4818, 32, "43 48 33");
  Put(w, 0x4838, "80 07 5f 0a  00 32 1b 08  00 00 00 00  00 01 00 02  00 00 00 00  00 00 02 ee  03 00 00 00  01 00 00 00");
  // analog table cleared, count 0
  Put(w, 0x1512c, "00 00 00 00");
  // All 512 analog records of 76 bytes are zeroed, although the image names two analog channels.
  Fill(w, 0x15130, 512 * 76, 0);
  Fill(w, 0x1e930, 4 + 128 * 132 + 100, 0);
  // user settings block
  Put(w, 0x22cc4, "01 00 00 00  02 00 00 00  9c ff ff ff");
  Fill(w, 0x22cd0, 12, 0);
  Put(w, 0x22cdc, "01 00 00 00  a6 ff ff ff  03 00 00 00");
  Fill(w, 0x22ce8, 20 + 0xa4 + 12, 0);
  for (uint32_t k = 0; k < 16; ++k) Fill(w, 0x22dac + 68 * k, 52, 0);
  Fill(w, 0x231ec, 8, 0);
  Put(w, 0x231f4, "0a 00 00 00  01 00 01 00 00 1e 00 00  88 ff ff ff");
  Fill(w, 0x23204, 0x7a4, 0);

  EXPECT_TRUE(SameBytes(m.slot(0), want));
}

TEST(ImageToModules, GoldenModules2To7) {
  SettingsImage im = RichImage();
  ModuleSet m = OldModules();
  ImageToModules(im, RichContext(), m);

  // Slots 2, 4, 6 and 7 are expected from a zero base, unlike slot 0, so none of their kOld bytes
  // survive.
  auto zones = Expected(m, 2, 0);
  std::span<uint8_t> z(zones);
  Put(z, 0x40, "01 00 00 00  00 00 00 00  09 00 00 00  00 00 00 00");
  PutField(z, 0x50, 32, "5a 31");
  Put(z, 0x7c, "01 00 00 00");
  Put(z, 0x88, "03 00 00 00  00 00 00 00  44 33 22 11");
  Put(z, 0x94, "01 00 00 00 00 00 00 00  01 00 00 00 01 00 00 00  00 00 00 00 05 00 00 00");
  for (uint32_t k = 3; k < 16; ++k) Put(z, 0x94 + 8 * k, "ff 00 00 00 ff 00 00 00");
  EXPECT_TRUE(SameBytes(m.slot(2), zones));

  auto general = Expected(m, 4, 0);
  std::span<uint8_t> g(general);
  Put(g, 0x044, "01 00 00 00  02 00 00 00  01 00 00 00");
  Put(g, 0x078, "02 00 00 00");
  Put(g, 0x890, "64 00 00 00  88 13 00 00  30 75 00 00  20 4e 00 00  60 ea 00 00  02 00 00 00  3c 00 00 00");
  Put(g, 0x8b0, "02 00 00 00");
  Put(g, 0x8c0, "03 00 00 00  14 00 00 00");
  Put(g, 0x8d8, "01 00 00 00  04 00 00 00  01 00 00 00");
  Put(g, 0x8e8, "02 00 00 00  1e 00 00 00  1e 00 00 00  01 00 00 00");
  Put(g, 0x900, "03 00 00 00");
  Put(g, 0x91c, "be ba fe ca");
  const auto chars = Hex("30 31 32 33 34 00 36 37 38 39 57 53 41 44 45 51 43 5a 2a 23 58 59");
  // Each copy is a count of 22 followed by 16-byte key entries. The image entry's first byte
  // selects a character from chars, and its next two bytes become 32-bit words. Key 5's code 30
  // selects chars[5], which is 0.
  for (uint32_t copy : {0x9d8u, 0x2d60u}) {
    Put(g, copy, "16 00 00 00");
    for (uint32_t k = 0; k < 22; ++k) g[copy + 4 + 16 * k] = chars[k];
    Put(g, copy + 4 + 16 * 5 + 4, "01 00 00 00 02 00 00 00");
    Put(g, copy + 4 + 16 * 10 + 4, "03 00 00 00 09 00 00 00");
  }
  // Image bytes 0x0a and 0x0b hold codes 0 and 6, which give the levels 3 and -3 listed in the
  // time-code test.
  Put(g, 0x3458, "03 00 fd ff 06 00 01 00");
  Put(g, 0x3b5c, "01 00 00 00");
  EXPECT_TRUE(SameBytes(m.slot(4), general));

  auto contacts = Expected(m, 6, 0);
  std::span<uint8_t> c(contacts);
  Put(c, 0xe4, "02 00 00 00  00 00 00 00  00 00 00 00");
  PutField(c, 0xf0, 16, "50 31");
  PutField(c, 0x110, 20, "31 30 30 31");
  Put(c, 0x128, "01 00 00 00  00 00 00 00");
  PutField(c, 0x130, 16, "50 32");
  PutField(c, 0x150, 20, "31 30 30 32");
  Put(c, 0x7de8, "03 00 00 00  00 00 00 00  01 00 00 00");
  PutField(c, 0x7df4, 16, "c8 ab ba f4");
  PutField(c, 0x7e14, 20, "31 36 37 37 37 32 31 35");
  Put(c, 0x7e2c, "01 00 00 00  01 00 00 00  47 31");
  PutField(c, 0x7e54, 20, "31 30 30");
  Put(c, 0x7e6c, "02 00 00 00  01 00 00 00  47 32");
  PutField(c, 0x7e94, 20, "32 30 30");
  EXPECT_TRUE(SameBytes(m.slot(6), contacts));

  // Slot 7 comes out all zero, while slots 9 and 11 are left untouched.
  EXPECT_TRUE(SameBytes(m.slot(7), Expected(m, 7, 0)));
  EXPECT_TRUE(SameBytes(m.slot(9), Expected(m, 9, kOld)));
  EXPECT_TRUE(SameBytes(m.slot(11), Expected(m, 11, kOld)));
}

TEST(ImageToModules, ClearsOnlyTheRecordingSwitchInTheImage) {
  SettingsImage im = RichImage();
  SettingsImage want = RichImage();
  // RichImage sets this byte to 1, and after conversion it is the only image byte that differs, so
  // ImageToModules writes to the image it is given.
  want.setU8(0x0007, 0);
  ModuleSet m;
  ImageToModules(im, RichContext(), m);
  EXPECT_TRUE(SameBytes({im.data(), im.size()}, {want.data(), want.size()}));
}

TEST(ImageToModules, ScanListCountIsBoundedToTheSixLists) {
  struct Case {
    int32_t valid;
    uint32_t sent;
    bool reported;
  } cases[] = {{0, 0, false}, {6, 6, false}, {9, 6, true}, {-1, 0, true}};
  for (const auto& c : cases) {
    SettingsImage im;
    // Every image list gets a member count of 1, so only the scan-list count can keep a list from
    // being sent.
    for (uint32_t i = 0; i < 6; ++i) im.setU8(0x3758c + 410 * i + 1, 1);
    ConversionContext ctx;
    ctx.validScanListCount = c.valid;
    ModuleSet m = OldModules();
    const auto report = ImageToModules(im, ctx, m);
    const uint8_t* m0 = m.slot(0).data();
    // A count of 9 is cut to the six lists and reported, and -1 sends none and is also reported.
    // Counts of 0 and 6 pass silently.
    EXPECT_EQ(GetU32(m0 + 0x904), c.sent) << c.valid;
    EXPECT_EQ(report.bounded.size(), c.reported ? 1u : 0u) << c.valid;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint8_t* e = m0 + 0x908 + 1000 * i;
      // The word at 0x32c is 1 in all 16 entries, sent or not; the word at +0x24 and the name
      // appear only for sent entries.
      EXPECT_EQ(GetU32(e + 0x32c), 1u) << c.valid << " entry " << i;
      EXPECT_EQ(GetU32(e + 0x24), i < c.sent ? 1u : 0u) << c.valid << " entry " << i;
      EXPECT_EQ(e[4] != 0, i < c.sent) << c.valid << " entry " << i;  // the name
      EXPECT_EQ(e[0x32b], kOld);
    }
  }
}

TEST(ImageToModules, TimeCodesAndLevelsIncludingUnknownCodes) {
  struct Case {
    uint8_t code;
    uint32_t ms;
    uint16_t gain;
  } cases[] = {{0, 0, 3},         {1, 5000, 2},   {2, 10000, 1}, {3, 20000, 0},
               {4, 30000, 0xffff}, {5, 60000, 0xfffe}, {6, 0, 0xfffd}, {7, 0, 0}, {255, 0, 0}};
  // Codes 0 to 5 give 0, 5000, 10000, 20000, 30000 and 60000 ms. Levels run from 3 down to -3 for
  // codes 0 to 6, stored as 16-bit two's complement, so 0xfffd is -3. Codes 7 and 255 give 0 in
  // every field.
  for (const auto& c : cases) {
    SettingsImage im;
    im.setU8(0x02, c.code);
    im.setU8(0x11, c.code);
    im.setU8(0x0a, c.code);
    im.setU8(0x0b, c.code);
    ModuleSet m;
    ImageToModules(im, {}, m);
    const uint8_t* m4 = m.slot(4).data();
    EXPECT_EQ(GetU32(m4 + 0x89c), c.ms) << int(c.code);
    EXPECT_EQ(GetU32(m4 + 0x8a0), c.ms) << int(c.code);
    EXPECT_EQ(GetU16(m4 + 0x3458), c.gain) << int(c.code);
    EXPECT_EQ(GetU16(m4 + 0x345a), c.gain) << int(c.code);
  }
}

TEST(ImageToModules, ThresholdCodesOutsideTheirListsLeaveTheDeviceWord) {
  struct Case {
    uint8_t avoidance, access;
    std::string_view avoidanceWord, accessWord;
  } cases[] = {
      {0, 0, "b0 ff ff ff", "b0 ff ff ff"},
      {6, 40, "74 ff ff ff", "88 ff ff ff"},
      {7, 41, "ee ee ee ee", "ee ee ee ee"},
  };
  // Avoidance codes give -80 minus 10 per step: code 0 is 0xffffffb0 (-80), and code 6 is -140.
  // Access codes go down by 1 per step, so code 40 gives -120. Codes 7 and 41 lie outside their
  // lists, so the four kOld bytes stay.
  for (const auto& c : cases) {
    SettingsImage im;
    im.setU8(0x37f86, c.avoidance);
    im.setU8(0x37f88, c.access);
    ModuleSet m = OldModules();
    ImageToModules(im, {}, m);
    const auto m0 = m.slot(0);
    EXPECT_EQ(std::vector<uint8_t>(m0.begin() + 0x22ccc, m0.begin() + 0x22cd0), Hex(c.avoidanceWord));
    EXPECT_EQ(std::vector<uint8_t>(m0.begin() + 0x23200, m0.begin() + 0x23204), Hex(c.accessWord));
  }
}

TEST(ImageToModules, CountsBeyondTheTablesAreBounded) {
  SettingsImage im;
  Word(Bytes(im), 0x19680, 600);  // private contacts: the module holds 500
  Word(Bytes(im), 0x12e7c, 513);  // group contacts: the image holds 512
  // Private names go at byte 0 of each 36-byte record, and group names at byte 16, the field
  // module 6 sends. Both appear at +8 of their 64-byte module entries.
  for (uint32_t n = 0; n < 512; ++n) im.setU8(0x19684 + 36 * n, 'p'), im.setU8(0x12e80 + 52 * n + 16, 'g');
  ConversionContext ctx;
  ctx.digitalChannelCount = 600;
  ctx.zoneCount = 40;
  ModuleSet m = OldModules();
  const auto report = ImageToModules(im, ctx, m);

  const uint8_t* m0 = m.slot(0).data();
  EXPECT_EQ(GetU32(m0 + 0x4788), 512u);
  // The first word of each 68-byte channel entry is its index, so entry 511 holds 511.
  EXPECT_EQ(GetU32(m0 + 0x478c + 68 * 511), 511u);
  EXPECT_EQ(m0[0x478c + 68 * 512], kOld);  // entry 512 keeps the old bytes
  const uint8_t* m2 = m.slot(2).data();
  // 40 zones are cut to 32. Zone entries are 872 bytes from 0x4c, and the word at +0x30 is 1 only
  // for sent zones.
  EXPECT_EQ(GetU32(m2 + 0x40), 32u);
  EXPECT_EQ(GetU32(m2 + 0x4c + 872 * 31 + 0x30), 1u);
  EXPECT_EQ(GetU32(m2 + 0x4c + 872 * 32 + 0x30), 0u);
  const uint8_t* m6 = m.slot(6).data();
  EXPECT_EQ(GetU32(m6 + 0xe4), 500u);
  EXPECT_EQ(m6[0xe8 + 64 * 499 + 8], 'p');
  EXPECT_EQ(GetU32(m6 + 0x7de8), 512u);  // the private table never runs into the group count
  EXPECT_EQ(m6[0x7dec + 64 * 511 + 8], 'g');
  EXPECT_EQ(m6[0x7dec + 64 * 512 + 8], 0);

  // Reports come in table order: digital channels, zones, private contacts, then group contacts.
  ASSERT_EQ(report.bounded.size(), 4u);
  EXPECT_EQ(report.bounded[0].table, "digital channels");
  EXPECT_EQ(report.bounded[0].given, 600u);
  EXPECT_EQ(report.bounded[0].used, 512u);
  EXPECT_EQ(report.bounded[1].table, "zones");
  EXPECT_EQ(report.bounded[2].table, "private contacts");
  EXPECT_EQ(report.bounded[2].used, 500u);
  EXPECT_EQ(report.bounded[3].table, "group contacts");
}

// The counts stop where the main view's tree stops: at the first name that reads as
// empty text, so a file sends the same channels from the window and the command line.
TEST(ImageToModules, CountListsFromImageCountsLeadingNames) {
  struct Case {
    const char* what;
    std::vector<uint8_t> name;  // of digital channel 2 and zone 1
    uint32_t digital, zones;
    bool full = false;  // every channel and zone named, up to the tables' capacity
  } cases[] = {
      {"letter", {'d'}, 4, 3},
      {"GBK character", {0xD6, 0xD0}, 4, 3},
      {"zero byte", {0x00, 'd'}, 2, 1},
      {"blanks", {' ', ' '}, 2, 1},
      {"undecodable byte", {0xFF}, 2, 1},
      {"full tables", {'d'}, img::kChannelCapacity, img::kZoneCapacity, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsImage im;
    // Channels 0, 1 and 3 and zones 0 and 2 are named, and the case's bytes name channel 2 and
    // zone 1. A readable name lets the counts reach 4 channels and 3 zones, and an unreadable one
    // stops them at 2 and 1.
    for (uint32_t i : {0u, 1u, 3u}) im.setU8(0x40 + 60 * i, 'd');
    for (uint32_t z : {0u, 2u}) im.setU8(0xf83c + 434 * z, 'z');
    // With every entry named, counting stops at the table capacity.
    if (c.full) {
      for (uint32_t i = 0; i < img::kChannelCapacity; ++i) im.setU8(0x40 + 60 * i, 'd');
      for (uint32_t z = 0; z < img::kZoneCapacity; ++z) im.setU8(0xf83c + 434 * z, 'z');
    }
    std::copy(c.name.begin(), c.name.end(), im.at(0x40 + 60 * 2));
    std::copy(c.name.begin(), c.name.end(), im.at(0xf83c + 434 * 1));
    ConversionContext ctx;
    CountListsFromImage(im, ctx);
    EXPECT_EQ(ctx.digitalChannelCount, c.digital);
    EXPECT_EQ(ctx.zoneCount, c.zones);
    EXPECT_EQ(CountLeadingDigital(im), c.digital);
  }
}

// Modules from an image, read back into an image and converted again, come out the same.
TEST(Conversions, ModulesAreAFixedPointOfTheRoundTrip) {
  SettingsImage im = RichImage();
  // Values the device can express: a contact type, a key code, eight BCD digits.
  im.setU8(0x40 + 120 + 0x2b, 1);
  im.setU8(0x37f9c + 3 * 5, 5);
  Put(Bytes(im), 0x40 + 60 + 0x20, "00 50 25 46  00 50 25 46");
  ModuleSet first = OldModules();
  // ImageToModules never writes slots 9 and 11, so clearing them keeps kOld out of the set handed
  // to ModulesToImage.
  first.ClearSlot(9);
  first.ClearSlot(11);
  ImageToModules(im, RichContext(), first);

  SettingsImage back;
  back.setBandCode(4);
  ConversionContext ctx;
  EXPECT_TRUE(ModulesToImage(first, back, ctx, "0").bounded.empty());
  // The second conversion's counts are recounted from the rebuilt image's names and must match
  // RichContext's 3 channels and 1 zone.
  CountListsFromImage(back, ctx);
  EXPECT_EQ(ctx.digitalChannelCount, 3u);
  EXPECT_EQ(ctx.zoneCount, 1u);
  ModuleSet second = first;
  ImageToModules(back, ctx, second);
  // Only the slots in kWriteSlots are compared.
  for (int n : kWriteSlots) EXPECT_TRUE(SameBytes(second.slot(n), first.slot(n))) << "slot " << n;
}
