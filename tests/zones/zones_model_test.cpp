// The zone table without a window: names, member lists of zones and scan lists, add and
// delete, and the channel operations acting on zones made by these.
#include "model/zones.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "model/analog_channels.h"
#include "model/digital_channels.h"
#include "model/text_codec.h"

using namespace relvan;
using namespace relvan::zones;

namespace {

constexpr uint16_t A = kKindAnalog, D = kKindDigital;

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

// An image whose every byte is a pattern, so a stray write shows anywhere.
std::unique_ptr<SettingsImage> PatternImage() {
  auto im = NewImage();
  for (uint32_t i = 0; i < kImageSize; ++i) im->setU8(i, uint8_t(0x5A ^ (i * 7)));
  return im;
}

// The first byte that differs outside [from, to); -1 when none does.
int64_t DiffOutside(const SettingsImage& a, const SettingsImage& b, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < kImageSize; ++i)
    if ((i < from || i >= to) && a.u8(i) != b.u8(i)) return i;
  return -1;
}

void Channels(SettingsImage& im, uint32_t digitalCount, uint32_t analogCount = 0) {
  for (uint32_t i = 0; i < digitalCount; ++i) DigitalChannelRecord(im, i).setName("D" + std::to_string(i + 1));
  for (uint32_t i = 0; i < analogCount; ++i) AnalogChannelRecord(im, i).setName("A" + std::to_string(i + 1));
}

// A zone record made of the zone operations: named `name`, with these members.
void MakeZone(SettingsImage& im, int z, const char* name, std::vector<Member> members) {
  ASSERT_TRUE(SetZoneName(im, z, name));
  ASSERT_TRUE(WriteMembers(im, MemberTarget::Zone(z), members));
}

}  // namespace

// ---- member lists ---------------------------------------------------------------------------

TEST(ZoneMembers, WritesToATargetThatDoesNotExistChangeNothing) {
  const std::vector<Member> one{{D, 0}};
  const std::vector<Member> tooMany(101, Member{D, 0});
  struct Case {
    const char* what;
    MemberTarget target;
    const std::vector<Member>* members;
  };
  const Case cases[] = {
      {"no zone (-1)", MemberTarget::Zone(-1), &one},
      {"zone 32", MemberTarget::Zone(32), &one},
      {"zone INT_MAX", MemberTarget::Zone(INT_MAX), &one},
      {"zone INT_MIN", MemberTarget::Zone(INT_MIN), &one},
      {"scan list -1", MemberTarget::ScanList(-1), &one},
      {"scan list 6", MemberTarget::ScanList(6), &one},
      {"101 members in zone 0", MemberTarget::Zone(0), &tooMany},
      {"101 members in scan list 0", MemberTarget::ScanList(0), &tooMany},
  };
  for (const Case& c : cases) {
    auto im = PatternImage();
    const auto before = std::make_unique<SettingsImage>(*im);
    EXPECT_FALSE(WriteMembers(*im, c.target, *c.members)) << c.what;
    EXPECT_EQ(DiffOutside(*im, *before, 0, 0), -1) << c.what;
    if (!c.target.exists()) {
      EXPECT_TRUE(ReadMembers(*im, c.target).empty()) << c.what;
      EXPECT_EQ(StoredCount(*im, c.target), 0u) << c.what;
    }
  }
  // Nor do the name and clear operations of a zone that does not exist.
  for (int z : {-1, 32, INT_MAX}) {
    auto im = PatternImage();
    const auto before = std::make_unique<SettingsImage>(*im);
    EXPECT_FALSE(SetZoneName(*im, z, "X")) << z;
    EXPECT_FALSE(ClearZone(*im, z)) << z;
    EXPECT_EQ(ZoneName(*im, z), "") << z;
    EXPECT_EQ(DiffOutside(*im, *before, 0, 0), -1) << z;
  }
}

TEST(ZoneMembers, AWriteStaysInsideItsOwnRecordAndKeepsTheReservedBytes) {
  const std::vector<Member> members{{A, 12}, {D, 3}, {D, 0}};
  for (int z : {0, 1, 31}) {
    auto im = PatternImage();
    const auto before = std::make_unique<SettingsImage>(*im);
    ASSERT_TRUE(WriteMembers(*im, MemberTarget::Zone(z), members));
    // Only the count and the entries of zone z: not its name, not zone z +- 1.
    const uint32_t base = ZoneOffset(uint32_t(z));
    EXPECT_EQ(DiffOutside(*im, *before, base + 32, base + 434), -1) << z;
    EXPECT_EQ(im->u16(base + 32), 3) << z;
    EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(z)), members) << z;
    for (uint32_t i = 0; i < 100; ++i) {
      const uint32_t e = base + 34 + 4 * i;
      EXPECT_EQ(im->u8(e + 1), before->u8(e + 1)) << "reserved byte of entry " << i;
      if (i >= 3) {
        EXPECT_EQ(im->u8(e), 0xFF) << i;
        EXPECT_EQ(im->u16(e + 2), 0x00FF) << i;
      }
    }
  }
}

TEST(ZoneMembers, MembersThatNameNoChannelAreReadAndWrittenUnchanged) {
  auto im = NewImage();
  Channels(*im, 2);
  // Analog 12 read from a radio (no analog channel is listed here), a digital index past
  // the channels, an empty-form entry inside the count, a kind no editor writes.
  const std::vector<Member> stored{{A, 12}, {D, 1}, {D, 7}, {0xFF, 0x00FF}, {5, 3}, {D, 0}};
  MakeZone(*im, 0, "Z", stored);
  const std::vector<Member> read = ReadMembers(*im, MemberTarget::Zone(0));
  EXPECT_EQ(read, stored);
  const ChannelBounds bounds = BoundsFor(MemberTarget::Zone(0), 0, 2);
  std::vector<std::string> names;
  for (const Member& m : read) names.push_back(MemberName(*im, m, bounds));
  EXPECT_EQ(names, (std::vector<std::string>{"", "D2", "", "", "", "D1"}));
  // Written back as read: the record is byte for byte the same.
  const auto before = std::make_unique<SettingsImage>(*im);
  ASSERT_TRUE(WriteMembers(*im, MemberTarget::Zone(0), read));
  EXPECT_TRUE(*im == *before);
}

TEST(ZoneMembers, TheCountBoundsWhatIsRead) {
  auto im = NewImage();
  Channels(*im, 5);
  MakeZone(*im, 0, "Z", {{D, 0}, {D, 1}, {D, 2}, {D, 3}, {D, 4}});
  // Entries behind the count hold channels too, but are not members.
  im->setU16(ZoneOffset(0) + 32, 2);
  EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(0)), (std::vector<Member>{{D, 0}, {D, 1}}));
  // A count above 100 reads the 100 entries the record has.
  im->setU16(ZoneOffset(0) + 32, 0xFFFF);
  EXPECT_EQ(StoredCount(*im, MemberTarget::Zone(0)), 0xFFFFu);
  EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(0)).size(), 100u);
  im->setU8(img::kScanLists + 410 * 5 + 1, 250);
  EXPECT_EQ(ReadMembers(*im, MemberTarget::ScanList(5)).size(), 100u);
}

TEST(ZoneMembers, ScanListsKeepTheKindAsAWordAndTheirOwnFields) {
  auto im = PatternImage();
  const auto before = std::make_unique<SettingsImage>(*im);
  const uint32_t base = img::kScanLists + img::kScanListStride * 2;
  std::vector<Member> hundred;
  for (uint16_t i = 0; i < 100; ++i) hundred.push_back({uint16_t(i % 2), i});
  hundred[7].kind = 0x0100;  // a word no editor writes, kept whole
  ASSERT_TRUE(WriteMembers(*im, MemberTarget::ScanList(2), hundred));
  EXPECT_EQ(im->u8(base + 1), 100);
  // Only the count and the entries: dwell time, transmit mode... (bytes 2..9) stay.
  EXPECT_EQ(DiffOutside(*im, *before, base + 1, base + 410), -1);
  EXPECT_EQ(0, std::memcmp(im->at(base + 2), before->at(base + 2), 8));
  EXPECT_EQ(ReadMembers(*im, MemberTarget::ScanList(2)), hundred);
  EXPECT_EQ(im->u16(base + 0x0a + 4 * 7), 0x0100);

  ASSERT_TRUE(WriteMembers(*im, MemberTarget::ScanList(2), std::vector<Member>{{D, 9}}));
  EXPECT_EQ(im->u8(base + 1), 1);
  for (uint32_t i = 1; i < 100; ++i) {
    EXPECT_EQ(im->u16(base + 0x0a + 4 * i), 0x00FF) << i;
    EXPECT_EQ(im->u16(base + 0x0c + 4 * i), 0x00FF) << i;
  }
}

TEST(ZoneMembers, LimitsAndBoundsOfZonesAndScanLists) {
  EXPECT_EQ(MemberLimit(MemberTarget::Zone(0)), 16u);
  EXPECT_EQ(MemberLimit(MemberTarget::ScanList(0)), 100u);
  const ChannelBounds zone = BoundsFor(MemberTarget::Zone(3), 7, 600);
  EXPECT_EQ(zone.analog, 7u);
  EXPECT_EQ(zone.digital, 512u);
  const ChannelBounds scan = BoundsFor(MemberTarget::ScanList(3), 0, 2);
  EXPECT_EQ(scan.analog, 512u);
  EXPECT_EQ(scan.digital, 512u);
}

TEST(ZoneMembers, AMemberIsNamedOnlyWithinTheBounds) {
  auto im = NewImage();
  Channels(*im, 3, 2);
  DigitalChannelRecord(*im, 5).setName("stale");  // behind the present channels
  DigitalChannelRecord(*im, 1).setName("   ");    // blanks read as no name
  AnalogChannelRecord(*im, 511).setName("A512");
  struct Case {
    Member m;
    ChannelBounds bounds;
    const char* name;
  };
  const Case cases[] = {
      {{D, 0}, {0, 3}, "D1"},
      {{D, 2}, {0, 3}, "D3"},
      {{D, 3}, {0, 3}, ""},        // at the digital count
      {{D, 5}, {0, 3}, ""},        // a record with a name, but not a present channel
      {{D, 5}, {0, 6}, "stale"},
      {{D, 1}, {0, 3}, ""},        // blank name
      {{A, 1}, {2, 3}, "A2"},
      {{A, 1}, {0, 3}, ""},        // no analog channel listed
      {{A, 511}, {512, 0}, "A512"},
      {{A, 512}, {600, 600}, ""},  // never beyond the table, whatever the bound
      {{D, 0xFFFF}, {600, 600}, ""},
      {{0xFF, 0}, {512, 512}, ""},
      {{2, 0}, {512, 512}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MemberName(*im, c.m, c.bounds), c.name) << c.m.kind << "/" << c.m.index;
}

TEST(ZoneMembers, AvailableChannelsLeaveOutMembersByKindAndIndex) {
  auto im = NewImage();
  Channels(*im, 4, 3);
  // An analog and a digital channel of the same name are different channels.
  AnalogChannelRecord(*im, 0).setName("Same");
  DigitalChannelRecord(*im, 0).setName("Same");
  DigitalChannelRecord(*im, 6).setName("after a gap");
  const std::vector<Member> members{{D, 0}, {A, 2}, {A, 40}};
  EXPECT_EQ(AvailableChannels(*im, members, {3, 4}),
            (std::vector<Member>{{A, 0}, {A, 1}, {D, 1}, {D, 2}, {D, 3}}));
  // Bounded by the counts, and by the first empty name.
  EXPECT_EQ(AvailableChannels(*im, members, {1, 2}), (std::vector<Member>{{A, 0}, {D, 1}}));
  EXPECT_EQ(AvailableChannels(*im, members, {512, 512}),
            (std::vector<Member>{{A, 0}, {A, 1}, {D, 1}, {D, 2}, {D, 3}}));
  EXPECT_EQ(AvailableChannels(*im, {}, {0, 0}), std::vector<Member>{});
}

// ---- names ------------------------------------------------------------------------------------

TEST(ZoneNames, CheckAgainstTheOtherPresentZones) {
  auto im = NewImage();
  MakeZone(*im, 0, "North", {});
  MakeZone(*im, 1, "South", {});
  MakeZone(*im, 3, "Beyond", {});  // not a present zone
  struct Case {
    uint32_t z;
    const char* typed;
    NameCheck check;
  };
  const Case cases[] = {
      {0, "", NameCheck::Empty},
      {0, "North", NameCheck::Unchanged},
      {0, "South", NameCheck::Duplicate},
      {1, "North", NameCheck::Duplicate},
      {0, "Beyond", NameCheck::Accepted},
      {0, "East", NameCheck::Accepted},
      {2, "North", NameCheck::Duplicate},  // a zone being added
  };
  for (const Case& c : cases) EXPECT_EQ(CheckName(*im, 2, c.z, FitName(c.typed)), c.check) << c.z << c.typed;
  // Only the n present zones count.
  EXPECT_EQ(CheckName(*im, 1, 0, "South"), NameCheck::Accepted);
}

TEST(ZoneNames, ANameIsStoredWhole) {
  auto im = PatternImage();
  ASSERT_TRUE(SetZoneName(*im, 1, "Long zone name of 31 characters"));
  ASSERT_TRUE(SetZoneName(*im, 1, "区域二"));
  EXPECT_EQ(ZoneName(*im, 1), "区域二");
  // The field is zeroed behind the name: no byte of the longer name is left.
  for (uint32_t i = 6; i < 32; ++i) EXPECT_EQ(im->u8(ZoneOffset(1) + i), 0) << i;
  // A name is what its field gives back: 32 bytes, never half a character.
  EXPECT_EQ(FitName("a一二三四五六七八九十一二三四五六"), "a一二三四五六七八九十一二三四五");  // 33 bytes
  EXPECT_EQ(FitName("一二三四五六七八九十一二三四五六七"), "一二三四五六七八九十一二三四五六");
  EXPECT_EQ(FitName("  padded  "), "padded");
}

// ---- add and delete ------------------------------------------------------------------------------

TEST(ZoneTable, OneZoneCanBeAddedAndNoSecond) {
  for (bool chinese : {true, false}) {
    auto im = NewImage();
    const AddResult first = AddZone(*im, 0, chinese);
    EXPECT_EQ(first.outcome, AddOutcome::Added);
    EXPECT_EQ(first.zone, 0u);
    EXPECT_EQ(first.name, chinese ? "区域1" : "Zone1");
    EXPECT_EQ(ZoneName(*im, 0), first.name);
    EXPECT_EQ(CountZones(*im), 1u);
    // A second zone is refused, and nothing is written.
    const auto before = std::make_unique<SettingsImage>(*im);
    EXPECT_EQ(AddZone(*im, 1, chinese).outcome, AddOutcome::Full);
    EXPECT_TRUE(*im == *before);
    EXPECT_EQ(CountZones(*im), 1u);
  }
  // A file may hold more zones than the configuration allows: still no more.
  auto im = NewImage();
  for (int z = 0; z < 5; ++z) MakeZone(*im, z, ("Z" + std::to_string(z)).c_str(), {{D, 0}});
  EXPECT_EQ(AddZone(*im, 5, true).outcome, AddOutcome::Full);
  EXPECT_EQ(CountZones(*im), 5u);
}

TEST(ZoneTable, DefaultNamesSkipNamesInUse) {
  auto im = NewImage();
  MakeZone(*im, 7, "区域1", {});  // an unlisted record still holds the name
  MakeZone(*im, 8, "区域2", {});
  EXPECT_EQ(DefaultName(*im, 1, true), "区域3");
  EXPECT_EQ(DefaultName(*im, 1, false), "Zone1");
  EXPECT_EQ(AddZone(*im, 0, true).name, "区域3");
}

TEST(ZoneTable, WithMoreRoomTheLastZoneMustHaveAChannelFirst) {
  auto im = NewImage();
  MakeZone(*im, 0, "First", {});
  const auto before = std::make_unique<SettingsImage>(*im);
  const AddResult r = AddZone(*im, 1, true, 32);
  EXPECT_EQ(r.outcome, AddOutcome::LastZoneEmpty);
  EXPECT_EQ(r.name, "First");
  EXPECT_TRUE(*im == *before);
  ASSERT_TRUE(WriteMembers(*im, MemberTarget::Zone(0), std::vector<Member>{{D, 0}}));
  const AddResult added = AddZone(*im, 1, false, 32);
  EXPECT_EQ(added.outcome, AddOutcome::Added);
  EXPECT_EQ(added.name, "Zone2");
  EXPECT_EQ(ZoneName(*im, 1), "Zone2");
}

TEST(ZoneTable, DeleteLastClearsTheWholeRecord) {
  auto im = PatternImage();
  const auto before = std::make_unique<SettingsImage>(*im);
  EXPECT_EQ(DeleteLastZone(*im, 0), std::nullopt);
  EXPECT_TRUE(*im == *before);
  EXPECT_EQ(DeleteLastZone(*im, 2), 1u);
  for (uint32_t i = 0; i < 434; ++i) EXPECT_EQ(im->u8(ZoneOffset(1) + i), 0) << i;
  EXPECT_EQ(DiffOutside(*im, *before, ZoneOffset(1), ZoneOffset(2)), -1);
}

TEST(ZoneTable, DeleteChosenMovesTheLaterZonesDownAndNothingElse) {
  struct Case {
    uint32_t n, z;
  };
  const Case cases[] = {{1, 0}, {3, 1}, {3, 0}, {3, 2}, {32, 0}, {32, 31}, {32, 17}};
  for (const Case& c : cases) {
    auto im = PatternImage();
    for (uint32_t z = 0; z < c.n; ++z)
      MakeZone(*im, int(z), ("Z" + std::to_string(z)).c_str(), {{D, uint16_t(z)}, {A, uint16_t(100 + z)}});
    const auto before = std::make_unique<SettingsImage>(*im);
    ASSERT_TRUE(DeleteZone(*im, c.n, c.z)) << c.n << "/" << c.z;
    // The record behind the table (the group contact count) and all else stay.
    EXPECT_EQ(DiffOutside(*im, *before, ZoneOffset(c.z), ZoneOffset(c.n)), -1) << c.n << "/" << c.z;
    for (uint32_t j = 0; j + 1 < c.n; ++j) {
      const uint32_t from = j < c.z ? j : j + 1;
      EXPECT_EQ(0, std::memcmp(im->at(ZoneOffset(j)), before->at(ZoneOffset(from)), 434)) << j;
    }
    for (uint32_t i = 0; i < 434; ++i) ASSERT_EQ(im->u8(ZoneOffset(c.n - 1) + i), 0) << c.n << "/" << c.z;
    EXPECT_EQ(CountZones(*im), c.n - 1);
  }
}

TEST(ZoneTable, DeleteChosenRefusesAZoneThatIsNotThere) {
  const struct {
    uint32_t n, z;
  } cases[] = {{0, 0}, {1, 1}, {3, 7}, {33, 0}, {UINT32_MAX, 0}, {2, UINT32_MAX}};
  for (const auto& c : cases) {
    auto im = PatternImage();
    const auto before = std::make_unique<SettingsImage>(*im);
    EXPECT_FALSE(DeleteZone(*im, c.n, c.z)) << c.n << "/" << c.z;
    EXPECT_TRUE(*im == *before) << c.n << "/" << c.z;
  }
}

// ---- the digital channel operations on zones made here ------------------------------------------

TEST(ZonesAndDigitalChannels, DeleteFollowsMembersByIndexAndKeepsTheOthers) {
  auto im = NewImage();
  Channels(*im, 6);
  ASSERT_EQ(AddZone(*im, 0, true).outcome, AddOutcome::Added);
  // Analog 12 came from a radio and has no name here; D3 (index 2) is listed twice.
  ASSERT_TRUE(WriteMembers(*im, MemberTarget::Zone(0),
                           std::vector<Member>{{D, 5}, {A, 12}, {D, 2}, {A, 2}, {D, 0}, {D, 2}, {5, 2}}));
  const uint32_t zoneCount = CountZones(*im);
  ASSERT_EQ(zoneCount, 1u);
  ASSERT_TRUE(digital::DeleteRecord(*im, 6, 2, zoneCount));
  // D3 goes (both times); D6 is now record 4; analog members and the odd kind stay as
  // they were, whatever their index.
  EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(0)),
            (std::vector<Member>{{D, 4}, {A, 12}, {A, 2}, {D, 0}, {5, 2}}));
  EXPECT_EQ(MemberName(*im, {D, 4}, {0, 5}), "D6");
  // The freed entries are empty, the name is kept.
  EXPECT_EQ(im->u8(ZoneOffset(0) + 34 + 4 * 5), 0xFF);
  EXPECT_EQ(im->u16(ZoneOffset(0) + 36 + 4 * 6), 0x00FF);
  EXPECT_EQ(ZoneName(*im, 0), "区域1");
}

TEST(ZonesAndDigitalChannels, ClearKeepsAnalogMembersAndOneDigital) {
  auto im = NewImage();
  Channels(*im, 4);
  MakeZone(*im, 0, "Z1", {{A, 12}, {D, 3}, {D, 1}, {A, 0}});
  MakeZone(*im, 1, "Z2", {{D, 2}, {D, 3}});
  digital::ClearRecords(*im, 4, CountZones(*im));
  EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(0)), (std::vector<Member>{{A, 12}, {D, 0}, {A, 0}}));
  EXPECT_EQ(ReadMembers(*im, MemberTarget::Zone(1)), (std::vector<Member>{{D, 0}}));
  EXPECT_EQ(MemberName(*im, {D, 0}, {0, 1}), "D1");
}


// What a channel delete or clear stores in the zone records, byte for byte: a kept
// member's entry moves whole (its reserved byte with it), only the slots it frees become
// empty (their reserved bytes stay), the slots past the count and the zones past
// `zoneCount` are left as they are, and the count is the members kept.
TEST(ZonesAndChannelDeletes, TheZoneRecordsChangeOnlyWhereMembersGoOrMove) {
  struct Entry {
    uint16_t kind;
    uint8_t reserved;
    uint16_t index;
  };
  // Zone z named `name` with `count` and `entries` in its first slots; the other slots
  // hold something no editor writes.
  auto put = [](SettingsImage& im, uint32_t z, const char* name, uint16_t count, std::vector<Entry> entries) {
    im.setText(ZoneOffset(z), kNameWidth, name);
    im.setU16(ZoneOffset(z) + 32, count);
    for (uint32_t i = 0; i < kMemberSlots; ++i) {
      const Entry e = i < entries.size() ? entries[i] : Entry{7, 0x5A, 0x1234};
      im.setU8(ZoneOffset(z) + 34 + 4 * i, uint8_t(e.kind));
      im.setU8(ZoneOffset(z) + 35 + 4 * i, e.reserved);
      im.setU16(ZoneOffset(z) + 36 + 4 * i, e.index);
    }
  };
  constexpr uint16_t E = kKindEmpty;
  constexpr uint16_t X = kEmptyIndex;
  // Zone 0: D1, D3, A3, D5, D3; zone 1: A1, D2; zone 2 lies past the zone count.
  const std::vector<Entry> zone0{{D, 0xA1, 0}, {D, 0xA2, 2}, {A, 0xA3, 2}, {D, 0xA4, 4}, {D, 0xA5, 2}};
  const std::vector<Entry> zone1{{A, 0xB1, 0}, {D, 0xB2, 1}};
  struct Case {
    const char* what;
    std::function<void(SettingsImage&)> change;
    uint16_t count0;
    std::vector<Entry> zone0;
    uint16_t count1;
    std::vector<Entry> zone1;
  };
  const Case cases[] = {
      {"digital channel 3 deleted",
       [](SettingsImage& im) { digital::DeleteRecord(im, 5, 2, 2); },
       3, {{D, 0xA1, 0}, {A, 0xA3, 2}, {D, 0xA4, 3}, {E, 0xA4, X}, {E, 0xA5, X}},
       2, zone1},
      {"digital channels cleared",
       [](SettingsImage& im) { digital::ClearRecords(im, 5, 2); },
       2, {{D, 0xA1, 0}, {A, 0xA3, 2}, {E, 0xA3, X}, {E, 0xA4, X}, {E, 0xA5, X}},
       2, {{A, 0xB1, 0}, {D, 0xB2, 0}}},
      {"analog channel 3 deleted",
       [](SettingsImage& im) { analog::DeleteRecord(im, 5, 2, 2); },
       4, {{D, 0xA1, 0}, {D, 0xA2, 2}, {D, 0xA4, 4}, {D, 0xA5, 2}, {E, 0xA5, X}},
       2, zone1},
      {"analog channels cleared",
       [](SettingsImage& im) { analog::ClearRecords(im, 5, 2); },
       4, {{D, 0xA1, 0}, {D, 0xA2, 2}, {D, 0xA4, 4}, {D, 0xA5, 2}, {E, 0xA5, X}},
       1, {{D, 0xB2, 1}, {E, 0xB2, X}}},
  };
  for (const Case& c : cases) {
    auto im = NewImage();
    Channels(*im, 5, 5);
    put(*im, 0, "Z1", 5, zone0);
    put(*im, 1, "Z2", 2, zone1);
    put(*im, 2, "Z3", 5, zone0);
    auto want = std::make_unique<SettingsImage>(*im);
    put(*want, 0, "Z1", c.count0, c.zone0);
    put(*want, 1, "Z2", c.count1, c.zone1);
    c.change(*im);
    for (uint32_t at = img::kZones; at < img::kZones + kCapacity * img::kZoneStride; ++at)
      if (im->u8(at) != want->u8(at)) {
        ADD_FAILURE() << c.what << ": zone " << (at - img::kZones) / img::kZoneStride << " byte "
                      << (at - img::kZones) % img::kZoneStride << " is " << int(im->u8(at)) << ", not "
                      << int(want->u8(at));
        break;
      }
  }
}
