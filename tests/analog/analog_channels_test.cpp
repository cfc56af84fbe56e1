/*
 * Tests the analog channel table operations on a SettingsImage. Delete, clear and add must keep
 * every byte outside a record's 60 used bytes, above all record 511's tail, which overlaps zone
 * 0's name. They must also shift or drop only the analog-kind members of zones and scan lists.
 * Further tests cover NextFreeName, the bandwidth words and the list page's receive and transmit
 * frequency edits. Helpers write records and zones straight into the image, so every expected byte
 * is known.
 */
#include "model/analog_channels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/digital_channels.h"
#include "model/encodings.h"
#include "model/scan_lists.h"
#include "model/zones.h"

using namespace relvan;
using namespace relvan::analog;

namespace {

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

// Zone records start at kZones, kZoneStride apart. MakeZone writes the 32-byte name at +0, the u16
// member count at +32, then 4-byte members with the kind byte at +34+4i and the u16 index at
// +36+4i.
uint32_t Zone(uint32_t z) { return img::kZones + img::kZoneStride * z; }
// The first byte past record i's used part; the tests compare the 4 bytes from here.
uint32_t Tail(uint32_t i) { return SettingsImage::AnalogOffset(i) + img::kAnalogUsed; }

// n channels "A1".."An" whose fields identify the record; every record's reserved tail
// holds 0xA5 except record 511's, which is zone 0's name.
void MakeChannels(SettingsImage& im, uint32_t n) {
  // Rx, tx, rx tone and the small fields carry i, so a moved record can be told by its values:
  // record 2's rx is 0x40000002.
  for (uint32_t i = 0; i < n; ++i) {
    AnalogChannelRecord r(im, i);
    r.setName("A" + std::to_string(i + 1));
    r.setRx(0x40000000 + i);
    r.setTx(0x41000000 + i);
    r.setU32(ach::kNoiseReduction, i % 9);
    r.setU32(ach::kBandwidth, i % 3);
    r.setTone(ach::kRxTone, uint16_t(0x0670 + i));
    r.setTone(ach::kTxTone, 0x8023);
    r.set(ach::kTailReversal, uint8_t(i % 3));
    r.set(ach::kScanList, uint8_t(i % 7));
    r.set(0x35, 0x5A);  // a reserved byte inside the used 60
  }
  // This runs whatever n is, so unused records get a marked tail too. Record 511 is left out
  // because its tail is zone 0's name, which MakeZone writes.
  for (uint32_t i = 0; i < 511; ++i) std::memset(im.at(Tail(i)), 0xA5, 4);
}

void MakeZone(SettingsImage& im, uint32_t z, const char* name, std::initializer_list<zones::Member> members) {
  im.setText(Zone(z), 32, name);
  im.setU16(Zone(z) + 32, uint16_t(members.size()));
  uint32_t i = 0;
  for (const zones::Member& m : members) {
    im.setU8(Zone(z) + 34 + 4 * i, m.kind);
    im.setU16(Zone(z) + 36 + 4 * i, m.index);
    ++i;
  }
}

std::vector<zones::Member> ZoneMembers(const SettingsImage& im, int z) {
  return zones::ReadMembers(im, zones::MemberTarget::Zone(z));
}
constexpr zones::Member ZA(uint16_t i) { return {zones::kKindAnalog, i}; }
constexpr zones::Member ZD(uint16_t i) { return {zones::kKindDigital, i}; }
constexpr scan::Member SA(uint16_t i) { return {scan::kKindAnalog, i}; }
constexpr scan::Member SD(uint16_t i) { return {scan::kKindDigital, i}; }

std::string Name(const SettingsImage& im, uint32_t i) {
  return im.text(SettingsImage::AnalogOffset(i), 32);
}

}  // namespace

// ---- record 511 and zone 0 --------------------------------------------------------------

// The last 4 bytes of analog record 511 are the first 4 of zone 0's name. Whatever the
// table operations do, no byte outside the 60 used bytes of a record changes: zone 0
// keeps its name (the tree would lose every zone otherwise) and the other tails stay.
TEST(AnalogChannels, NoOperationWritesPastTheSixtyBytesOfARecord) {
  struct Case {
    const char* name;
    uint32_t channels;
    void (*run)(SettingsImage&);
  };
  // Each case works at a table boundary: deleting at both ends of a full table, clearing it,
  // adding into the last free slot and adding into an empty table.
  const Case cases[] = {
      {"delete the first of 512", 512, [](SettingsImage& im) { DeleteRecord(im, 512, 0, 1); }},
      {"delete the last of 512", 512, [](SettingsImage& im) { DeleteRecord(im, 512, 511, 1); }},
      {"clear 512", 512, [](SettingsImage& im) { ClearRecords(im, 512, 1); }},
      {"add the 512th", 511, [](SettingsImage& im) { AddRecord(im, 511, "Analog 512"); }},
      {"add a first", 0, [](SettingsImage& im) { AddRecord(im, 0, "Analog 001"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto im = NewImage();
    MakeChannels(*im, c.channels);
    MakeZone(*im, 0, "ZoneOne", {ZD(0)});
    MakeZone(*im, 1, "Zone2", {ZD(1)});
    // A full copy of the image, taken before the operation, to compare every tail and region
    // against.
    const auto before = std::make_unique<SettingsImage>(*im);
    c.run(*im);
    EXPECT_EQ(im->text(Zone(0), 32), "ZoneOne");
    // This includes record 511, whose tail holds the first four bytes of zone 0's name.
    for (uint32_t i = 0; i < 512; ++i)
      ASSERT_EQ(std::memcmp(im->at(Tail(i)), before->at(Tail(i)), 4), 0) << "tail of record " << i;
    // Nothing outside the analog table changes either (the zones hold digital members only).
    EXPECT_EQ(std::memcmp(im->at(img::kZones), before->at(img::kZones), kImageSize - img::kZones), 0);
    // The part of the image before the analog table must stay the same as well.
    EXPECT_EQ(std::memcmp(im->data(), before->data(), img::kAnalogChannels), 0);
  }
}

// ---- delete ------------------------------------------------------------------------------

TEST(AnalogChannels, DeleteMovesRecordsDownAndClearsTheLast) {
  auto im = NewImage();
  MakeChannels(*im, 5);
  // Deleting record 1 of 5 moves records 2 to 4 down one slot: slot 1 gets A3 with rx 0x40000002,
  // and slot 3 gets A5 with rx tone 0x0670 + 4 = 0x0674.
  ASSERT_TRUE(DeleteRecord(*im, 5, 1, 0));
  EXPECT_EQ(Name(*im, 0), "A1");
  EXPECT_EQ(Name(*im, 1), "A3");
  EXPECT_EQ(AnalogChannelRecord(*im, 1).rx(), 0x40000002u);
  EXPECT_EQ(AnalogChannelRecord(*im, 3).tone(ach::kRxTone), 0x0674);
  EXPECT_EQ(Name(*im, 3), "A5");
  // The vacated last slot is zeroed, unlike ClearRecords, which writes the reset words.
  EXPECT_EQ(Name(*im, 4), "");
  EXPECT_EQ(AnalogChannelRecord(*im, 4).rx(), 0u);
  EXPECT_EQ(AnalogChannelRecord(*im, 4).u32(ach::kNoiseReduction), 0u);
  EXPECT_EQ(CountLeadingAnalog(*im), 4u);
  // An index equal to the count is out of range and refused.
  EXPECT_FALSE(DeleteRecord(*im, 4, 4, 0));

  // The last one goes too: no channel must stay.
  auto one = NewImage();
  MakeChannels(*one, 1);
  ASSERT_TRUE(DeleteRecord(*one, 1, 0, 0));
  EXPECT_EQ(CountLeadingAnalog(*one), 0u);
}

// An analog and a digital channel may share a name and an index; only the analog
// members follow an analog delete, in the zones and in the scan lists alike.
TEST(AnalogChannels, DeleteFollowsZoneAndScanListMembersByKindAndIndex) {
  auto im = NewImage();
  MakeChannels(*im, 5);
  // The digital channels get the same names, so only kind and index can tell the members apart.
  for (uint32_t i = 0; i < 5; ++i) DigitalChannelRecord(*im, i).setName("A" + std::to_string(i + 1));
  MakeZone(*im, 0, "Z1", {ZA(4), ZD(2), ZA(2), ZA(3), ZD(4)});
  MakeZone(*im, 1, "Z2", {ZA(2)});
  MakeZone(*im, 2, "Z3 not counted", {ZA(2), ZA(4)});
  scan::SetMembers(*im, 0, {SA(2), SD(2), SA(4), SA(0)});
  scan::SetMembers(*im, 1, {SA(2)});
  scan::SetMembers(*im, 2, {SD(4), SA(3)});
  im->setU32(img::kScanListCount, 3);

  // Deleting analog record 2 with a zone count of 2 drops the analog members at index 2 and moves
  // analog members above it down one. In zone 0, {ZA4, ZD2, ZA2, ZA3, ZD4} becomes {ZA3, ZD2, ZA2,
  // ZD4}.
  ASSERT_TRUE(DeleteRecord(*im, 5, 2, 2));

  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<zones::Member>{ZA(3), ZD(2), ZA(2), ZD(4)}));
  EXPECT_TRUE(ZoneMembers(*im, 1).empty());
  EXPECT_EQ(ZoneMembers(*im, 2), (std::vector<zones::Member>{ZA(2), ZA(4)}))
      << "zones beyond the zone count are not touched";
  // Scan list 0 {SA2, SD2, SA4, SA0} loses SA2 and renumbers SA4 to SA3.
  EXPECT_EQ(scan::Members(*im, 0), (std::vector<scan::Member>{SD(2), SA(3), SA(0)}));
  EXPECT_TRUE(scan::Members(*im, 1).empty()) << "a deleted channel is no scan list member any more";
  EXPECT_EQ(scan::Members(*im, 2), (std::vector<scan::Member>{SD(4), SA(2)}));
  // List 1 is left without members, so the scan list count falls from 3 to 2.
  EXPECT_EQ(im->u32(img::kScanListCount), 2u);
  // Each remaining analog member still names the channel it named before.
  EXPECT_EQ(Name(*im, 3), "A5");
  EXPECT_EQ(Name(*im, 2), "A4");
}

// ---- clear ------------------------------------------------------------------------------

TEST(AnalogChannels, ClearLeavesNoAnalogChannelAndNoAnalogMember) {
  auto im = NewImage();
  MakeChannels(*im, 4);
  MakeZone(*im, 0, "Z1", {ZA(0), ZD(0), ZA(3), ZD(1)});
  scan::SetMembers(*im, 0, {SA(0), SA(1)});
  scan::SetMembers(*im, 1, {SD(3), SA(0), SD(0)});
  im->setU32(img::kScanListCount, 2);

  // Clears 4 records; the zone count of 1 limits the member cleanup to zone 0.
  ClearRecords(*im, 4, 1);

  EXPECT_EQ(CountLeadingAnalog(*im), 0u);
  for (uint32_t i = 0; i < 4; ++i) {
    const AnalogChannelRecord r(*im, i);
    EXPECT_EQ(Name(*im, i), "");
    // Frequencies and tones take the reset and off values, not zero, and the reserved byte set by
    // MakeChannels is kept.
    EXPECT_EQ(r.rx(), kResetWord);
    EXPECT_EQ(r.tx(), kResetWord);
    EXPECT_EQ(r.tone(ach::kRxTone), kToneOff);
    EXPECT_EQ(r.tone(ach::kTxTone), kToneOff);
    EXPECT_EQ(r.u32(ach::kBandwidth), 0u);
    EXPECT_EQ(r.u32(ach::kNoiseReduction), 0u);
    EXPECT_EQ(r.get(ach::kScanList), 0);
    EXPECT_EQ(r.get(0x35), 0x5A) << "reserved bytes stay";
  }
  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<zones::Member>{ZD(0), ZD(1)}));
  // The two digital members move to the front, and the freed third slot is marked empty.
  EXPECT_EQ(im->u8(Zone(0) + 34 + 4 * 2), zones::kKindEmpty);
  EXPECT_TRUE(scan::Members(*im, 0).empty());
  EXPECT_EQ(scan::Members(*im, 1), (std::vector<scan::Member>{SD(3), SD(0)}));
  // Only list 1 keeps members, so the count becomes 1.
  EXPECT_EQ(im->u32(img::kScanListCount), 1u);
}

// ---- add --------------------------------------------------------------------------------

TEST(AnalogChannels, AddCopiesTheLastChannelOrStartsAtOneHundredThirtySixMegahertz) {
  auto im = NewImage();
  // An empty table starts at BCD 0x13600000, 136 MHz, for both rx and tx, with tones off and
  // bandwidth 0.
  ASSERT_TRUE(AddRecord(*im, 0, "Analog 001"));
  const AnalogChannelRecord first(*im, 0);
  EXPECT_EQ(Name(*im, 0), "Analog 001");
  EXPECT_EQ(first.rx(), 0x13600000u);
  EXPECT_EQ(first.tx(), 0x13600000u);
  EXPECT_EQ(first.tone(ach::kRxTone), kToneOff);
  EXPECT_EQ(first.tone(ach::kTxTone), kToneOff);
  EXPECT_EQ(first.u32(ach::kBandwidth), 0u);

  // This overwrites record 0 and fills records 1 and 2, so the next add copies record 2. Byte 0x2a
  // of record 3 marks a reserved field.
  MakeChannels(*im, 3);
  im->setU8(SettingsImage::AnalogOffset(3) + 0x2a, 0x77);  // reserved
  const auto before = std::make_unique<SettingsImage>(*im);
  ASSERT_TRUE(AddRecord(*im, 3, "Analog 004"));
  const AnalogChannelRecord added(*im, 3), prev(*im, 2);
  EXPECT_EQ(Name(*im, 3), "Analog 004");
  // For every field but the name, reserved bytes of the new record keep their pre-add contents and
  // all other fields equal record 2's.
  for (const Field& f : ach::kFields) {
    if (f.offset == ach::kName) continue;
    const uint8_t* a = im->at(SettingsImage::AnalogOffset(3) + f.offset);
    const uint8_t* p = im->at(SettingsImage::AnalogOffset(2) + f.offset);
    if (f.enc == Enc::Reserved)
      EXPECT_EQ(std::memcmp(a, before->at(SettingsImage::AnalogOffset(3) + f.offset), f.width), 0)
          << f.name << ": reserved bytes are not copied";
    else
      EXPECT_EQ(std::memcmp(a, p, f.width), 0) << f.name << " is the previous channel's";
  }
  // Record 2's bandwidth is 2 % 3 = 2, copied as it stands.
  EXPECT_EQ(added.u32(ach::kBandwidth), 2u);

  auto full = NewImage();
  MakeChannels(*full, 512);
  const auto unchanged = std::make_unique<SettingsImage>(*full);
  // A full table refuses the add and leaves the image unchanged byte for byte.
  EXPECT_FALSE(AddRecord(*full, 512, "Analog 513"));
  EXPECT_TRUE(*full == *unchanged);
}

TEST(AnalogChannels, NextFreeNameTakesTheSmallestUnusedNumber) {
  // The flag picks which form of name is numbered. Names of the other form do not block a number:
  // "Analog 002" leaves 002 free for the true form.
  EXPECT_EQ(NextFreeName({}, true), "模拟信道001");
  EXPECT_EQ(NextFreeName({"Analog 001", "Analog 003"}, false), "Analog 002");
  EXPECT_EQ(NextFreeName({"模拟信道001", "Analog 002"}, true), "模拟信道002");
  std::vector<std::string> all;
  char buf[16];
  // Builds all 512 "Analog NNN" names except 300: the one gap is returned, and once it is filled
  // there is no free name.
  for (int k = 1; k <= 512; ++k) {
    std::snprintf(buf, sizeof buf, "Analog %03d", k);
    if (k != 300) all.push_back(buf);
  }
  EXPECT_EQ(NextFreeName(all, false), "Analog 300");
  all.push_back("Analog 300");
  EXPECT_FALSE(NextFreeName(all, false));
}

// ---- bandwidth ---------------------------------------------------------------------------

// Narrow is stored as 2 by the single channel page and as 1 by the list page: both load
// as narrow, and a commit of an unchanged narrow choice keeps the word it found.
TEST(AnalogChannels, BothNarrowWordsStayNarrow) {
  struct Load {
    uint32_t stored;
    int position;
  };
  // Stored 0 loads as position 0 and stored 1 or 2 as position 1. Any other word loads as -1, no
  // selection.
  for (const Load& c : {Load{0, 0}, Load{1, 1}, Load{2, 1}, Load{3, -1}, Load{0xFFFFFFFF, -1}})
    EXPECT_EQ(BandwidthPosition(c.stored), c.position) << c.stored;

  struct Store {
    int position;
    uint32_t stored;
    uint32_t narrowWord;
    uint32_t result;
  };
  // A narrow position keeps a stored 1 or 2; otherwise it stores the page's own narrow word, as
  // with 0 and 9. Position 0 and no selection store 0.
  const Store cases[] = {
      {1, 2, kNarrowOfListPage, 2},    // the single page's narrow survives a list commit
      {1, 1, kNarrowOfSinglePage, 1},  // ... and the other way round
      {1, 0, kNarrowOfListPage, 1},    // wide made narrow: the page's own word
      {1, 0, kNarrowOfSinglePage, 2},
      {1, 9, kNarrowOfListPage, 1},
      {0, 2, kNarrowOfListPage, 0},
      {-1, 2, kNarrowOfListPage, 0},   // no selection stores wide
  };
  for (const Store& c : cases)
    EXPECT_EQ(BandwidthToStore(c.position, c.stored, c.narrowWord), c.result)
        << c.position << " " << c.stored << " " << c.narrowWord;
}

// ---- frequency boxes of the list page ------------------------------------------------------

TEST(AnalogChannels, ReceiveBoxIsClampedOrRefusedWithoutABand) {
  struct Case {
    const char* typed;
    uint8_t band;
    const char* text;  // nullptr: refused
  };
  // Band 0 keeps 150 and turns an empty box into 174, band 2 turns 50 into 350, band 7 refuses 50
  // but fills an empty box with 400, band 5 refuses 1000, and band 9 keeps 433.0125 written to six
  // decimals.
  const Case cases[] = {
      {"150", 0, "150.000000"}, {"", 0, "174.000000"},   {"50", 2, "350.000000"},
      {"50", 7, nullptr},       {"", 7, "400.000000"},   {"1000", 5, nullptr},
      {"433.0125", 9, "433.012500"},
  };
  for (const Case& c : cases) {
    const std::optional<ReceiveEdit> e = EditReceive(c.typed, c.band);
    if (!c.text) {
      EXPECT_FALSE(e) << c.typed << " band " << int(c.band);
      continue;
    }
    ASSERT_TRUE(e) << c.typed << " band " << int(c.band);
    EXPECT_EQ(e->text, c.text);
    // The stored word is always the BCD of the shown text, so the box and the record agree.
    EXPECT_EQ(e->word, BcdFromText(c.text));
  }
}

TEST(AnalogChannels, TransmitBoxCopiesWarnsOrRefuses) {
  struct Case {
    const char* rx;
    const char* tx;
    uint8_t band;
    TransmitEdit::Kind kind;
    const char* text;
    bool differs;
  };
  // An empty or blank transmit box copies the receive text. A typed value is formatted, and
  // clamped by the band, before it is compared with the receive text: 150 and 150.000004 both
  // match 150.000000, and 100 clamps to 136.
  const Case cases[] = {
      {"150.000000", "", 0, TransmitEdit::CopyReceive, "150.000000", false},
      {"150.000000", "  ", 0, TransmitEdit::CopyReceive, "150.000000", false},
      {"150.000000", "150", 0, TransmitEdit::Stored, "150.000000", false},
      {"150.000000", "151", 0, TransmitEdit::Stored, "151.000000", true},
      {"150.000000", "150.000004", 0, TransmitEdit::Stored, "150.000000", false},
      {"136.000000", "100", 0, TransmitEdit::Stored, "136.000000", false},  // clamped first
      {"", "", 4, TransmitEdit::Stored, "400.000000", false},               // both boxes empty: 400
      {"", "", 0, TransmitEdit::Stored, "174.000000", true},
      {"150.000000", "50", 7, TransmitEdit::Refused, "", false},
      {"", "", 7, TransmitEdit::Stored, "400.000000", false},
  };
  for (const Case& c : cases) {
    const TransmitEdit e = EditTransmit(c.rx, c.tx, c.band);
    EXPECT_EQ(e.kind, c.kind) << c.rx << " / " << c.tx;
    EXPECT_EQ(e.text, c.text) << c.rx << " / " << c.tx;
    // The word and the differs flag are only checked for edits that store a value.
    if (c.kind == TransmitEdit::Stored) {
      EXPECT_EQ(e.word, BcdFromText(c.text));
      EXPECT_EQ(e.differsFromReceive, c.differs) << c.rx << " / " << c.tx;
    }
  }
}
