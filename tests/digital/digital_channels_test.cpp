#include "model/digital_channels.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/scan_lists.h"
#include "model/text_codec.h"
#include "model/zones.h"

using namespace relvan;
using namespace relvan::digital;

namespace {

// Zone members as the zone table keeps them.
using zones::kEmptyIndex;
using zones::kKindAnalog;
using zones::kKindDigital;
using zones::kKindEmpty;
using ZoneMember = zones::Member;
constexpr uint32_t kZoneMembers = zones::kMemberSlots;
std::vector<ZoneMember> ZoneMembers(const SettingsImage& im, uint32_t z) {
  return zones::ReadMembers(im, zones::MemberTarget::Zone(int(z)));
}

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

uint32_t Rec(uint32_t i) { return SettingsImage::DigitalOffset(i); }
uint32_t Zone(uint32_t z) { return img::kZones + img::kZoneStride * z; }

// Zone z named `name` with members given as (kind, index); the other 100 - n entries hold
// a pattern that must survive untouched unless a test says otherwise.
void MakeZone(SettingsImage& im, uint32_t z, const char* name, std::initializer_list<ZoneMember> members) {
  im.setText(Zone(z), 32, name);
  im.setU16(Zone(z) + 32, uint16_t(members.size()));
  uint32_t i = 0;
  for (const ZoneMember& m : members) {
    im.setU8(Zone(z) + 34 + 4 * i, m.kind);
    im.setU8(Zone(z) + 35 + 4 * i, 0);
    im.setU16(Zone(z) + 36 + 4 * i, m.index);
    ++i;
  }
  for (; i < kZoneMembers; ++i) {
    im.setU8(Zone(z) + 34 + 4 * i, kKindEmpty);
    im.setU16(Zone(z) + 36 + 4 * i, kEmptyIndex);
  }
}

// n channels "C1".."Cn" whose bytes identify the record: rx word 0x40000000 + i, colour i.
void MakeChannels(SettingsImage& im, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    DigitalChannelRecord r(im, i);
    r.setName("C" + std::to_string(i + 1));
    r.setRx(0x40000000 + i);
    r.setTx(0x41000000 + i);
    r.set(dch::kColorCode, uint8_t(i));
  }
}

}  // namespace

// ---- frequencies ----------------------------------------------------------------------

struct FrequencyCase {
  const char* typed;
  uint8_t band;
  const char* text;
  uint32_t word;
};

TEST(DigitalFrequency, TypedValueIsClampedToTheBandRoundedAndEncoded) {
  const FrequencyCase cases[] = {
      {"100", 0, "136.000000", 0x13600000},         // below band 0
      {"500", 0, "174.000000", 0x17400000},         // above band 0
      {"100", 5, "100.000000", 0x10000000},         // no band: no clamp
      {"", 0, "174.000000", 0x17400000},            // empty box means 400.0, clamped
      {"", 4, "400.000000", 0x40000000},
      {"", 2, "400.000000", 0x40000000},
      {"345", 2, "350.000000", 0x35000000},         // band 2 limits, not band 0 or 4
      {"401", 2, "400.000000", 0x40000000},
      {"360.125", 2, "360.125000", 0x36012500},
      {"399.99999", 4, "400.000000", 0x40000000},
      {"470.00001", 4, "470.000000", 0x47000000},
      {"462.55", 4, "462.550000", 0x46255000},
      {"  150.5 ", 0, "150.500000", 0x15050000},
      {"462.123456", 4, "462.123460", 0x46212346},  // fifth decimal rounds up
      {"462.123454", 4, "462.123450", 0x46212345},  // ... or down
      {"136.000006", 0, "136.000010", 0x13600001},  // last BCD digit
      {"173.99999", 0, "173.999990", 0x17399999},
      {"abc", 0, "136.000000", 0x13600000},         // no number reads as 0
      {"-5", 4, "400.000000", 0x40000000},
      {"0x1A0", 4, "400.000000", 0x40000000},       // hexadecimal is no number here
      {"nan", 0, "136.000000", 0x13600000},
      {"inf", 4, "400.000000", 0x40000000},
      {"1e999", 0, "174.000000", 0x17400000},
      {"4.5e2", 4, "450.000000", 0x45000000},
      {"150abc", 0, "150.000000", 0x15000000},
  };
  for (const FrequencyCase& c : cases) {
    const std::optional<FrequencyEdit> edited = EditFrequency(c.typed, "", c.band);
    ASSERT_TRUE(edited) << "typed '" << c.typed << "' band " << int(c.band);
    const FrequencyEdit& e = *edited;
    EXPECT_EQ(e.text, c.text) << "typed '" << c.typed << "' band " << int(c.band);
    EXPECT_EQ(e.word, c.word) << std::hex << "typed '" << c.typed << "' band " << int(c.band);
  }
}

// Without a band nothing clamps, but the word holds exactly three digits before the
// point: a value it cannot hold is refused rather than stored as another frequency
// (50 would become the word of 500 MHz).
TEST(DigitalFrequency, WithoutABandOnlyWhatTheWordHoldsIsAccepted) {
  struct Case {
    const char* typed;
    uint8_t band;
    const char* text;  // nullptr: refused
  };
  const Case cases[] = {
      {"50", 5, nullptr},
      {"abc", 9, nullptr},               // reads as 0
      {"-150", 1, nullptr},
      {"99.999994", 3, nullptr},         // rounds to 99.99999
      {"99.999995", 3, "100.000000"},    // rounds to 100
      {"100", 5, "100.000000"},
      {"999.99999", 5, "999.999990"},
      {"999.999994", 5, "999.999990"},
      {"999.999995", 5, nullptr},        // rounds to 1000: four digits before the point
      {"1000", 0xFF, nullptr},
      {"1e300", 7, nullptr},
      {"", 6, "400.000000"},             // the empty box's 400 is in range
      {"50", 0, "136.000000"},           // a band clamps instead
      {"5000", 4, "470.000000"},
  };
  for (const Case& c : cases) {
    const std::optional<FrequencyEdit> e = EditFrequency(c.typed, "", c.band);
    if (c.text == nullptr) {
      EXPECT_FALSE(e) << "typed '" << c.typed << "' band " << int(c.band) << " gave " << e->text;
    } else {
      ASSERT_TRUE(e) << "typed '" << c.typed << "' band " << int(c.band);
      EXPECT_EQ(e->text, c.text) << "typed '" << c.typed << "' band " << int(c.band);
    }
  }
}

TEST(DigitalFrequency, EqualTextsMeanNoTimeSlot) {
  struct Case {
    const char* edited;
    const char* other;
    uint8_t band;
    bool same;
  };
  const Case cases[] = {
      {"150", "150.000000", 0, true},
      {"150", "150.000004", 0, true},   // the other box is rounded to 5 decimals too
      {"150", "150.00001", 0, false},
      {"100", "136", 0, true},          // the edited value is clamped first
      {"100", "100", 0, false},         // ... the other one is not
      {"150", "", 0, false},            // an empty other box reads as 0, not 400
      {"", "400", 4, true},
      {"", "", 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditFrequency(c.edited, c.other, c.band)->sameAsOther, c.same) << c.edited << " / " << c.other;
}

TEST(DigitalFrequency, WordTextPutsThePointAfterTheThirdDigit) {
  EXPECT_EQ(WordText(0x13600000), "136.000000");
  EXPECT_EQ(WordText(0x46255000), "462.550000");
  EXPECT_EQ(WordText(0x40012345), "400.123450");
  EXPECT_EQ(WordText(255), "ff0");  // the word of an empty box
}

TEST(DigitalFrequency, TimeSlotRules) {
  EXPECT_EQ(TimeSlotAfterEdit(true, 2), 0);
  EXPECT_EQ(TimeSlotAfterEdit(false, 0), 1);
  EXPECT_EQ(TimeSlotAfterEdit(false, 1), 1);
  EXPECT_EQ(TimeSlotAfterEdit(false, 2), 2);
  EXPECT_EQ(TimeSlotAfterEdit(false, 7), 1);
  // Equal words store 0 whatever the list shows.
  EXPECT_EQ(TimeSlotToStore(0x40000000, 0x40000000, 1), 0);
  EXPECT_EQ(TimeSlotToStore(0x40000000, 0x40000000, 0), 0);
  EXPECT_EQ(TimeSlotToStore(0x40000000, 0x41000000, 0), 1);
  EXPECT_EQ(TimeSlotToStore(0x40000000, 0x41000000, 1), 2);
  EXPECT_EQ(TimeSlotToStore(0x40000000, 0x41000000, -1), 1);
}

// ---- names ------------------------------------------------------------------------------

TEST(DigitalNames, FitNameKeepsWhatTheRecordGivesBack) {
  ASSERT_EQ(CodePage(), "GBK");
  EXPECT_EQ(FitName("  Tower 1 "), "Tower 1");
  EXPECT_EQ(FitName(std::string(40, 'x')), std::string(32, 'x'));
  // 17 Chinese characters are 34 bytes: the 17th does not fit.
  EXPECT_EQ(FitName("一二三四五六七八九十一二三四五六七"), "一二三四五六七八九十一二三四五六");
  // One ASCII byte first: the 16th Chinese character would be cut in half, so it goes.
  EXPECT_EQ(FitName("a一二三四五六七八九十一二三四五六"), "a一二三四五六七八九十一二三四五");
  // Characters GBK cannot hold are dropped; a name of nothing else is empty.
  EXPECT_EQ(FitName("A\xF0\x9F\x98\x80" "B"), "AB");
  EXPECT_EQ(FitName("\xF0\x9F\x98\x80"), "");
}

TEST(DigitalNames, CheckName) {
  const std::vector<std::string> others = {"North", "South"};
  EXPECT_EQ(CheckName("", "East", others), NameCheck::Empty);
  EXPECT_EQ(CheckName("East", "East", others), NameCheck::Unchanged);
  EXPECT_EQ(CheckName("South", "East", others), NameCheck::Duplicate);
  EXPECT_EQ(CheckName("south", "East", others), NameCheck::Accepted);
  EXPECT_EQ(CheckName("West", "East", others), NameCheck::Accepted);
}

TEST(DigitalNames, NextFreeNameTakesTheSmallestUnusedNumber) {
  EXPECT_EQ(NextFreeName({}, true), "数字信道001");
  EXPECT_EQ(NextFreeName({}, false), "Digital 001");
  EXPECT_EQ(NextFreeName({"数字信道001", "数字信道003"}, true), "数字信道002");
  // Only the pattern of the language counts.
  EXPECT_EQ(NextFreeName({"数字信道001", "Digital 002"}, false), "Digital 001");
  std::vector<std::string> all;
  for (int k = 1; k <= 511; ++k) all.push_back("Digital " + std::string(k < 10 ? "00" : k < 100 ? "0" : "") + std::to_string(k));
  EXPECT_EQ(NextFreeName(all, false), "Digital 512");
  all.push_back("Digital 512");
  EXPECT_EQ(NextFreeName(all, false), std::nullopt);
}

// ---- Add --------------------------------------------------------------------------------

TEST(DigitalAdd, FirstChannelGetsTheFirstChannelSettings) {
  auto im = NewImage();
  for (uint32_t k = 0x20; k < 0x3c; ++k) im->setU8(Rec(0) + k, 0xAA);
  ASSERT_TRUE(AddRecord(*im, 0, "数字信道001"));
  const uint8_t golden[] = {
      0x00, 0x00, 0x60, 0x13,  // 0x20 receive 136.00000 MHz
      0x00, 0x00, 0x60, 0x13,  // 0x24 transmit
      0x00, 0x00, 0x00, 0x00,  // 0x28 receive only, colour code, time slot, contact type
      0x00, 0x00, 0x00, 0x00,  // 0x2c contact
      0x02, 0xAA,              // 0x30 access mode "不避让", 0x31 reserved
      0x00, 0x00, 0x00, 0x00, 0x00,  // 0x32..0x36
      0xAA, 0xAA, 0xAA, 0xAA, 0xAA,  // 0x37 reserved
  };
  for (uint32_t k = 0; k < sizeof golden; ++k) EXPECT_EQ(im->u8(Rec(0) + 0x20 + k), golden[k]) << "byte " << k;
  // GBK: 数 = CA FD.
  EXPECT_EQ(im->u8(Rec(0)), 0xCA);
  EXPECT_EQ(im->u8(Rec(0) + 1), 0xFD);
  EXPECT_EQ(DigitalChannelRecord(*im, 0).name(), "数字信道001");
}

TEST(DigitalAdd, LaterChannelCopiesThePreviousSettings) {
  auto im = NewImage();
  MakeChannels(*im, 3);
  for (uint32_t k = 0x28; k < 0x37; ++k) im->setU8(Rec(2) + k, uint8_t(0x10 + k));
  im->setU8(Rec(3) + 0x31, 0x77);  // reserved bytes of the new record stay
  ASSERT_TRUE(AddRecord(*im, 3, "Digital 004"));
  const DigitalChannelRecord added(*im, 3);
  EXPECT_EQ(added.name(), "Digital 004");
  EXPECT_EQ(added.rx(), 0x40000002u);
  EXPECT_EQ(added.tx(), 0x41000002u);
  for (uint32_t k = 0x28; k < 0x37; ++k) {
    if (k == 0x31) continue;
    EXPECT_EQ(im->u8(Rec(3) + k), 0x10 + k) << std::hex << k;
  }
  EXPECT_EQ(im->u8(Rec(3) + 0x31), 0x77);
}

TEST(DigitalAdd, StopsAtTheCapacity) {
  auto im = NewImage();
  MakeChannels(*im, 512);
  EXPECT_TRUE(AddRecord(*im, 511, "last"));
  EXPECT_EQ(DigitalChannelRecord(*im, 511).name(), "last");
  const auto before = std::make_unique<SettingsImage>(*im);
  EXPECT_FALSE(AddRecord(*im, 512, "one too many"));
  EXPECT_TRUE(*im == *before);
}

// ---- Delete -------------------------------------------------------------------------------

TEST(DigitalDelete, DeletingChannel3Of5RenumbersTheZones) {
  auto im = NewImage();
  MakeChannels(*im, 5);
  const uint8_t D = kKindDigital, A = kKindAnalog;
  MakeZone(*im, 0, "Z1", {{D, 0}, {D, 2}, {D, 4}, {A, 4}, {D, 3}});
  MakeZone(*im, 1, "Z2", {{D, 4}, {D, 1}});            // no member for channel 3
  MakeZone(*im, 2, "Z3", {{D, 2}, {D, 2}, {A, 2}});    // channel 3 twice, analog 3 stays
  MakeZone(*im, 3, "Z4", {{D, 4}});                    // not a present zone: untouched
  ASSERT_TRUE(DeleteRecord(*im, 5, 2, 3));

  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<ZoneMember>{{D, 0}, {D, 3}, {A, 4}, {D, 2}}));
  EXPECT_EQ(ZoneMembers(*im, 1), (std::vector<ZoneMember>{{D, 3}, {D, 1}}));
  EXPECT_EQ(ZoneMembers(*im, 2), (std::vector<ZoneMember>{{A, 2}}));
  EXPECT_EQ(ZoneMembers(*im, 3), (std::vector<ZoneMember>{{D, 4}}));
  // The freed member slot is an empty entry.
  EXPECT_EQ(im->u8(Zone(0) + 34 + 4 * 4), 0xFF);
  EXPECT_EQ(im->u16(Zone(0) + 36 + 4 * 4), 0x00FF);
  EXPECT_EQ(im->u8(Zone(2) + 34 + 4 * 1), 0xFF);

  // Every digital member still names the channel it named before the delete.
  EXPECT_EQ(DigitalChannelRecord(*im, 0).name(), "C1");
  EXPECT_EQ(DigitalChannelRecord(*im, 2).name(), "C4");
  EXPECT_EQ(DigitalChannelRecord(*im, 3).name(), "C5");
  EXPECT_EQ(DigitalChannelRecord(*im, 3).rx(), 0x40000004u);
  EXPECT_EQ(DigitalChannelRecord(*im, 3).get(dch::kColorCode), 4);
  EXPECT_FALSE(DigitalChannelRecord(*im, 4).present());
  EXPECT_EQ(DigitalChannelRecord(*im, 4).rx(), 0u);
  EXPECT_EQ(CountLeadingDigital(*im), 4u);
}

TEST(DigitalDelete, LastAndOutOfRange) {
  auto im = NewImage();
  MakeChannels(*im, 3);
  MakeZone(*im, 0, "Z1", {{kKindDigital, 2}, {kKindDigital, 0}});
  ASSERT_TRUE(DeleteRecord(*im, 3, 2, 1));
  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<ZoneMember>{{kKindDigital, 0}}));
  EXPECT_EQ(CountLeadingDigital(*im), 2u);
  const auto before = std::make_unique<SettingsImage>(*im);
  EXPECT_FALSE(DeleteRecord(*im, 2, 2, 1));
  EXPECT_TRUE(*im == *before);
}

// The scan lists follow a delete as the zones do, by kind and index: an analog channel
// with the same index (and name) keeps its members.
TEST(DigitalDelete, ScanListMembersFollowTheChannels) {
  auto im = NewImage();
  MakeChannels(*im, 5);
  AnalogChannelRecord(*im, 2).setName("C3");
  const uint16_t D = scan::kKindDigital, A = scan::kKindAnalog;
  scan::SetMembers(*im, 0, {{D, 2}, {A, 2}, {D, 4}, {D, 2}, {D, 1}});
  scan::SetMembers(*im, 1, {{D, 2}});
  scan::SetMembers(*im, 2, {{A, 3}});
  im->setU32(img::kScanListCount, 3);
  ASSERT_TRUE(DeleteRecord(*im, 5, 2, 0));
  EXPECT_EQ(scan::Members(*im, 0), (std::vector<scan::Member>{{A, 2}, {D, 3}, {D, 1}}));
  EXPECT_TRUE(scan::Members(*im, 1).empty());
  EXPECT_EQ(scan::Members(*im, 2), (std::vector<scan::Member>{{A, 3}}));
  EXPECT_EQ(im->u32(img::kScanListCount), 2u);
}

TEST(DigitalDelete, NextToLastMovesTheLastDown) {
  auto im = NewImage();
  MakeChannels(*im, 5);
  const uint8_t D = kKindDigital;
  MakeZone(*im, 0, "Z1", {{D, 4}, {D, 3}, {D, 0}});
  ASSERT_TRUE(DeleteRecord(*im, 5, 3, 1));
  // C5 now sits where C4 was, with all its bytes; the last record is empty.
  EXPECT_EQ(DigitalChannelRecord(*im, 3).name(), "C5");
  EXPECT_EQ(DigitalChannelRecord(*im, 3).rx(), 0x40000004u);
  EXPECT_EQ(DigitalChannelRecord(*im, 3).tx(), 0x41000004u);
  EXPECT_EQ(DigitalChannelRecord(*im, 3).get(dch::kColorCode), 4);
  EXPECT_FALSE(DigitalChannelRecord(*im, 4).present());
  EXPECT_EQ(DigitalChannelRecord(*im, 4).rx(), 0u);
  EXPECT_EQ(CountLeadingDigital(*im), 4u);
  // The zone still names C5 and C1; C4's member is gone.
  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<ZoneMember>{{D, 3}, {D, 0}}));
}

// ---- Clear ---------------------------------------------------------------------------------

TEST(DigitalClear, KeepsChannel1AndOneDigitalMemberPerZone) {
  auto im = NewImage();
  MakeChannels(*im, 4);
  DigitalChannelRecord(*im, 3).set(dch::kEncryption, 1);
  const uint8_t D = kKindDigital, A = kKindAnalog;
  MakeZone(*im, 0, "Z1", {{A, 0}, {D, 3}, {D, 1}, {A, 2}, {kKindEmpty, kEmptyIndex}, {D, 0}});
  MakeZone(*im, 1, "Z2", {{D, 2}});
  ClearRecords(*im, 4, 2);
  EXPECT_EQ(ZoneMembers(*im, 0), (std::vector<ZoneMember>{{A, 0}, {D, 0}, {A, 2}}));
  EXPECT_EQ(ZoneMembers(*im, 1), (std::vector<ZoneMember>{{D, 0}}));
  for (uint32_t i = 3; i < 6; ++i) {
    EXPECT_EQ(im->u8(Zone(0) + 34 + 4 * i), 0xFF) << i;
    EXPECT_EQ(im->u16(Zone(0) + 36 + 4 * i), 0x00FF) << i;
  }

  const DigitalChannelRecord first(*im, 0);
  EXPECT_EQ(first.name(), "C1");
  EXPECT_EQ(first.rx(), 0x40000000u);
  for (uint32_t r = 1; r < 4; ++r) {
    const DigitalChannelRecord rec(*im, r);
    EXPECT_FALSE(rec.present()) << r;
    EXPECT_EQ(rec.rx(), kResetWord) << r;
    EXPECT_EQ(rec.tx(), kResetWord) << r;
    EXPECT_EQ(rec.get(dch::kColorCode), 0) << r;
    EXPECT_EQ(rec.get(dch::kEncryption), 0) << r;
  }
  EXPECT_EQ(DigitalChannelRecord(*im, 4).rx(), 0u);  // behind the table: untouched
}

// Channel 1 stays, so do the scan list members that name it; every other digital member
// goes, analog members stay.
TEST(DigitalClear, ScanListsKeepChannel1AndTheAnalogMembers) {
  auto im = NewImage();
  MakeChannels(*im, 4);
  const uint16_t D = scan::kKindDigital, A = scan::kKindAnalog;
  scan::SetMembers(*im, 0, {{D, 3}, {D, 0}, {A, 1}, {D, 1}});
  scan::SetMembers(*im, 1, {{D, 2}, {D, 3}});
  im->setU32(img::kScanListCount, 2);
  ClearRecords(*im, 4, 0);
  EXPECT_EQ(scan::Members(*im, 0), (std::vector<scan::Member>{{D, 0}, {A, 1}}));
  EXPECT_TRUE(scan::Members(*im, 1).empty());
  EXPECT_EQ(im->u32(img::kScanListCount), 1u);
}

// ---- zones and contacts -------------------------------------------------------------------

TEST(DigitalZonesAndContacts, CountsAndNames) {
  auto im = NewImage();
  MakeZone(*im, 0, "Z1", {});
  MakeZone(*im, 1, "Z2", {});
  MakeZone(*im, 3, "Z4", {});
  EXPECT_EQ(zones::CountZones(*im), 2u);

  auto group = [&](uint32_t i, const char* name) {
    im->setText(img::kGroupContacts + img::kGroupContactStride * i + 16, 16, name);
  };
  group(0, "全呼");
  group(1, "Fire");
  group(3, "消防");
  group(511, "Last");
  EXPECT_EQ(GroupContactNames(*im), (std::vector<std::string>{"Fire", "消防", "Last"}));
}
