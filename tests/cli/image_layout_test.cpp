// The layout tables against offsets written out by hand, the coverage of the image, the
// field decoder and the list of differing fields.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "model/image_layout.h"
#include "model/text_codec.h"

namespace relvan {
namespace {

// Collects every leaf into a map keyed by its path so the tests can look fields up by name;
// emplace never overwrites, so if two leaves shared a path the first one visited would be kept.
std::map<std::string, FieldRef> LeavesByPath() {
  std::map<std::string, FieldRef> m;
  ForEachLeaf([&](const FieldRef& r) { m.emplace(r.path(), r); });
  return m;
}

// Walks the leaves once, checking that each starts where the previous one ended and that every
// image byte ends up with exactly one owner.
TEST(ImageLayout, LeavesCoverEveryByteOnceInOffsetOrder) {
  std::vector<uint8_t> owners(kImageSize, 0);
  uint32_t next = 0;
  bool ordered = true;
  ForEachLeaf([&](const FieldRef& r) {
    // Once a leaf starts anywhere but the previous leaf's end, ordered stays false for the rest of
    // the walk.
    ordered = ordered && r.offset == next;
    next = r.offset + r.width;
    // The bound keeps a leaf that runs past the image from writing outside owners; next still
    // records that overrun, so the end check below catches it.
    for (uint32_t i = 0; i < r.width && r.offset + i < kImageSize; ++i) ++owners[r.offset + i];
  });
  EXPECT_TRUE(ordered);
  EXPECT_EQ(next, kImageSize);
  // ASSERT stops at the first bad byte, and the message shows that byte's offset in hex.
  for (uint32_t i = 0; i < kImageSize; ++i) ASSERT_EQ(owners[i], 1) << "byte 0x" << std::hex << i;
}

// Each expected offset is built as region base plus record stride times index plus the field's
// offset in the record; for example, digital_channels[1].contact is 0x40 + 60 + 0x2c = 0xa8.
TEST(ImageLayout, FieldsLieAtTheirImageOffsets) {
  // (path, image offset, width), from the region tables of the settings image.
  struct Case {
    const char* path;
    uint32_t offset;
    uint32_t width;
  };
  const Case cases[] = {
      {"general.vocoder", 0x05, 1},
      {"general.time_zone", 0x14, 1},
      {"lone_worker.lone_worker", 0x18, 1},
      {"lone_worker.alarm_type", 0x24, 1},
      {"lone_worker.emergency_number", 0x2c, 4},
      {"lone_worker.emergency_status_message", 0x30, 1},
      {"lone_worker.hot_mic_time", 0x39, 1},
      {"lone_worker.emergency_alarm_volume", 0x3b, 1},
      {"digital_channels[1].contact", 0x40 + 60 + 0x2c, 4},
      {"digital_channels[511].encryption_key", 0x40 + 60 * 511 + 0x36, 1},
      {"analog_channels[0].rx_tone", 0x7840 + 0x36, 2},
      {"analog_channels[511].scan_list", 0x7840 + 64 * 511 + 0x3b, 1},
      {"analog_channels[510].reserved_3c", 0x7840 + 64 * 510 + 0x3c, 4},
      {"zones[0].name", 0xf83c, 32},
      {"zones[1].channel_count", 0xf83c + 434 + 32, 2},
      {"zones[31].channels[99].channel_index", 0xf83c + 434 * 31 + 34 + 4 * 99 + 2, 2},
      {"group_contact_count.count", 0x12e7c, 4},
      {"group_contacts[0].contact_type", 0x12e80, 16},
      {"group_contacts[0].number", 0x12e80 + 32, 20},
      {"private_contacts[511].number", 0x19684 + 36 * 511 + 16, 20},
      {"rx_group_count.count", 0x1de84, 1},
      {"rx_groups[7].members[15].code", 0x1de86 + 66 * 7 + 34 + 30, 2},
      {"message_counts.outbox", 0x1e099, 1},
      {"status_messages[0].text", 0x1e09b, 100},
      {"quick_texts[0].number", 0x2131a, 1},
      {"message_reserved.reserved", 0x2459a, 2},
      {"inbox[0].content", 0x2459c + 116, 512},
      {"outbox[49].sending_time", 0x2c044 + 628 * 49 + 84, 32},
      {"call_log_counts.missed", 0x33aee, 1},
      {"incoming_calls[0].caller_number", 0x33af0 + 8, 20},
      {"outgoing_calls[0].call_type", 0x34e78 + 4, 4},
      {"missed_calls[49].time", 0x36200 + 100 * 49 + 68, 32},
      {"scan_list_count.count", 0x37588, 4},
      {"scan_lists[5].members[0].kind", 0x3758c + 410 * 5 + 0x0a, 2},
      {"scan_lists[0].talkback", 0x3758c + 8, 1},
      {"identity.unit_name", 0x37f28, 32},
      {"identity.power_level", 0x37f78, 1},
      {"identity.mobile_country_code", 0x37f7c, 4},
      {"identity.encryption_type", 0x37f85, 1},
      {"identity.short_message_sending_format", 0x37f8c, 1},
      {"identity.delayed_mode", 0x37f8f, 1},
      {"identity.single_call_time", 0x37f90, 4},
      {"identity.total_call_time", 0x37f98, 4},
      {"identity.shortcut_keys[0].key", 0x37f9c, 1},
      {"identity.shortcut_keys[29].long_press", 0x37f9c + 3 * 29 + 2, 1},
      {"encryption_keys[0].key_name", 0x37ff7, 16},
      {"encryption_keys[127].key_value", 0x3a8a4 + 0x12, 64},
      {"band_and_mode.band_code", 0x3a8f6, 1},
      {"band_and_mode.mode_switching", 0x3a8f7, 1},
  };
  const auto leaves = LeavesByPath();
  for (const Case& c : cases) {
    const auto it = leaves.find(c.path);
    // ASSERT rather than EXPECT, because the two checks below dereference the iterator.
    ASSERT_NE(it, leaves.end()) << c.path;
    EXPECT_EQ(it->second.offset, c.offset) << c.path;
    EXPECT_EQ(it->second.width, c.width) << c.path;
  }
  // The reserved tail of analog record 511 is the first four bytes of zone 1's name.
  EXPECT_EQ(leaves.count("analog_channels[511].reserved_3c"), 0u);
}

// Decodes raw bytes under each encoding and compares both the kind and the rendered text of the
// result.
TEST(ImageLayout, DecodesEachEncoding) {
  using K = FieldValue::Kind;
  struct Case {
    Enc enc;
    std::vector<uint8_t> bytes;
    FieldValue want;
  };
  // BCD bytes are read last byte first, so 00 50 25 46 gives the digits 46 25 50 00, which is
  // 462.55000. A leading 0xff makes the whole word fall back to hex. Tone 0x0670 reads as 67.0Hz,
  // while a high nibble of 8 or c gives a D code ending in N or I.
  const Case cases[] = {
      {Enc::Bcd, {0x00, 0x50, 0x25, 0x46}, {K::Number, "462.55000"}},
      {Enc::Bcd, {0x00, 0x00, 0x60, 0x13}, {K::Number, "136.00000"}},
      {Enc::Bcd, {0x00, 0x55, 0x62, 0x04}, {K::Number, "46.25500"}},
      {Enc::Bcd, {0x00, 0x00, 0x00, 0x00}, {K::Number, "0.00000"}},
      {Enc::Bcd, {0xff, 0x00, 0x00, 0x00}, {K::Hex, "0x000000ff"}},  // an empty frequency text
      {Enc::Tone, {0xff, 0xff}, {K::Text, "OFF"}},
      {Enc::Tone, {0x70, 0x06}, {K::Text, "67.0Hz"}},
      {Enc::Tone, {0x41, 0x25}, {K::Text, "254.1Hz"}},
      {Enc::Tone, {0x23, 0x80}, {K::Text, "D023N"}},
      {Enc::Tone, {0x54, 0xc7}, {K::Text, "D754I"}},
      {Enc::Tone, {0x24, 0x80}, {K::Hex, "0x8024"}},  // 024 is no DCS code
      {Enc::Tone, {0x00, 0x00}, {K::Hex, "0x0000"}},
      {Enc::U16, {0x34, 0x12}, {K::Number, "4660"}},
      {Enc::U32, {0xff, 0xff, 0xff, 0xff}, {K::Number, "4294967295"}},
      {Enc::I32, {0xff, 0xff, 0xff, 0xff}, {K::Number, "-1"}},
      {Enc::Text, {0xd6, 0xd0, 0xbc, 0xcc, 0x31, 0x00, 0x58, 0x00}, {K::Text, "中继1"}},  // GBK, stops at the zero
      {Enc::Text, {' ', 'A', 'B', ' '}, {K::Text, "AB"}},                                // full, no terminator
      {Enc::Reserved, {0x00, 0xff, 0x10}, {K::Hex, "00ff10"}},
  };
  for (const Case& c : cases) {
    // The field sits at offset 0 with a width equal to the byte count, so DecodeField reads
    // exactly the case's bytes.
    const Field f{"f", 0, uint32_t(c.bytes.size()), c.enc};
    EXPECT_EQ(DecodeField(f, c.bytes.data()), c.want) << c.want.text;
  }
}

// Checks that record use comes from names and stored counts, not from position in the table or
// from other non-zero bytes.
TEST(ImageLayout, RecordsInUseFollowNamesAndCounts) {
  auto im = std::make_unique<SettingsImage>();
  const Section& digital = *FindSection("digital_channels");
  const Section& inbox = *FindSection("inbox");
  const Section& zones = *FindSection("zones");
  // Records 0 and 1 stay empty, so a named record after a gap must still count as in use.
  im->setText(SettingsImage::DigitalOffset(2), 32, "C3");  // a gap before it: still in use
  im->setU32(SettingsImage::DigitalOffset(3) + 0x20, 0x40000000);  // frequency without a name: empty slot
  // A count of 60 is written; the test expects inbox record 49 in use and record 50 not.
  im->setU8(img::kMessages + 2, 60);                               // more than the table holds
  EXPECT_FALSE(RecordInUse(*im, digital, 0));
  EXPECT_TRUE(RecordInUse(*im, digital, 2));
  EXPECT_FALSE(RecordInUse(*im, digital, 3));
  EXPECT_TRUE(RecordInUse(*im, inbox, 49));
  EXPECT_FALSE(RecordInUse(*im, inbox, 50));

  const ArrayOf& channels = zones.arrays[0];
  im->setU16(img::kZones + 32, 120);
  // A stored count of 120 is capped at the 100 channel slots of a zone.
  EXPECT_EQ(ElementsInUse(*im, zones, channels, img::kZones), 100u);  // clamped to the capacity
  im->setU16(img::kZones + 32, 2);
  EXPECT_EQ(ElementsInUse(*im, zones, channels, img::kZones), 2u);
  const Section& identity = *FindSection("identity");
  // On a fresh image, with no count written, 24 elements are expected for identity's first array.
  EXPECT_EQ(ElementsInUse(*im, identity, identity.arrays[0], img::kIdentity), 24u);
}

// Changes single bytes at region edges and expects DifferingFields to name the leaf that holds
// each byte.
TEST(ImageLayout, DifferingFieldsNameEachChangedLeaf) {
  auto a = std::make_unique<SettingsImage>();
  auto b = std::make_unique<SettingsImage>();
  // Two freshly made images have no differing fields.
  EXPECT_TRUE(DifferingFields(*a, *b).empty());
  // The four writes are made out of offset order, yet the expected paths below are in ascending
  // offset order.
  b->setU8(0x3a8f7, 1);                                    // last byte of the image but one
  // 0x7840 + 64 * 511 + 0x3c equals 0xf83c, the offset of zones[0].name.
  b->setU8(img::kAnalogChannels + 64 * 511 + 0x3c, 'Z');   // first name byte of zone 0, not analog 511
  // Zone channel entries begin 34 bytes into a zone and are 4 bytes wide, so this writes byte 1 of
  // channel 5, the reserved byte before channel_index.
  b->setU8(img::kZones + 34 + 4 * 5 + 1, 7);               // a byte the zone editors never write
  // This is the image size minus the 2 band bytes, minus 128 key records of 82 bytes, minus one:
  // 0x37ff5, which is shortcut_keys[29].long_press.
  b->setU8(kImageSize - 2 - 128 * 82 - 1, 9);              // last byte of the identity region
  std::vector<std::string> paths;
  for (const FieldRef& r : DifferingFields(*a, *b)) paths.push_back(r.path());
  const std::vector<std::string> want{"zones[0].name", "zones[0].channels[5].reserved_1",
                                      "identity.shortcut_keys[29].long_press", "band_and_mode.mode_switching"};
  EXPECT_EQ(paths, want);
}

}  // namespace
}  // namespace relvan
