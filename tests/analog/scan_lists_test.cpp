#include "model/scan_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace relvan;
using namespace relvan::scan;

namespace {

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

constexpr Member A(uint16_t i) { return {kKindAnalog, i}; }
constexpr Member D(uint16_t i) { return {kKindDigital, i}; }
constexpr Member kEmpty{kKindEmpty, kEmptyIndex};

// The member count byte of each list, nothing else.
void Counts(SettingsImage& im, const std::array<uint8_t, 6>& counts) {
  for (uint32_t i = 0; i < 6; ++i) im.setU8(ListBase(i) + 1, counts[i]);
}

}  // namespace

TEST(ScanLists, LastListWithMembersAndTheCountWord) {
  struct Case {
    std::array<uint8_t, 6> counts;
    uint32_t last;
    uint32_t withMembers;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 0, 0},
      {{1, 0, 0, 0, 0, 0}, 1, 1},
      {{0, 0, 3, 0, 0, 0}, 3, 1},    // an empty list before it does not stop the count
      {{4, 2, 0, 0, 9, 0}, 5, 3},    // lists 1, 2 and 5
      {{0, 0, 0, 0, 0, 1}, 6, 1},
      {{100, 100, 100, 100, 100, 100}, 6, 6},
      {{0, 200, 0, 0, 0, 0}, 2, 1},  // a count above 100 still has members
  };
  for (const Case& c : cases) {
    auto im = NewImage();
    Counts(*im, c.counts);
    // Bytes around the six lists do not count: the count word itself, the next region.
    im->setU32(img::kScanListCount, 0xFFFFFFFF);
    im->setU8(img::kScanLists + 6 * img::kScanListStride + 1, 7);
    EXPECT_EQ(LastListWithMembers(*im), c.last) << int(c.counts[0]) << " " << int(c.counts[2]);
    EXPECT_EQ(CountListsWithMembers(*im), c.withMembers);
    RecountListsWithMembers(*im);
    EXPECT_EQ(im->u32(img::kScanListCount), c.withMembers);
  }
}

TEST(ScanLists, MembersAreReadAsStoredUpToOneHundred) {
  auto im = NewImage();
  SetMembers(*im, 0, {A(0), D(511), kEmpty, {7, 3}, A(300)});
  EXPECT_EQ(StoredMemberCount(*im, 0), 5);
  EXPECT_EQ(Members(*im, 0), (std::vector<Member>{A(0), D(511), kEmpty, {7, 3}, A(300)}));
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 1), kKindDigital);
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 1 + 2), 511);
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 5), kKindEmpty) << "slots behind the members are empty";
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 99 + 2), kEmptyIndex);
  EXPECT_EQ(im->u8(ListBase(1) + 1), 0) << "the next list is not touched";

  im->setU8(ListBase(3) + 1, 120);
  EXPECT_EQ(Members(*im, 3).size(), 100u);
}

// A member follows its channel by kind and index: the deleted channel's members go,
// the members above it move down with their records, the other kind stays put.
TEST(ScanLists, RemoveChannelDropsItsMembersAndRenumbersTheKind) {
  auto im = NewImage();
  SetMembers(*im, 0, {D(2), A(2), A(3), D(3), A(2), A(1), kEmpty, A(255), A(256)});
  SetMembers(*im, 1, {A(2)});
  SetMembers(*im, 2, {D(0), D(9)});
  SetMembers(*im, 4, {A(2), A(2)});
  im->setU32(img::kScanListCount, 4);
  // List 4 has a count above 100 and no member of the channel: it is left byte for byte.
  im->setU8(ListBase(3) + 1, 130);
  im->setU16(ListBase(3) + 0x0a, kKindDigital);
  im->setU16(ListBase(3) + 0x0c, 4);
  const std::vector<uint8_t> list4(im->at(ListBase(3)), im->at(ListBase(3)) + img::kScanListStride);

  RemoveChannel(*im, kKindAnalog, 2);

  EXPECT_EQ(Members(*im, 0), (std::vector<Member>{D(2), A(2), D(3), A(1), kEmpty, A(254), A(255)}));
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 7), kKindEmpty) << "the freed slots are empty";
  EXPECT_EQ(im->u16(ListBase(0) + 0x0a + 4 * 8 + 2), kEmptyIndex);
  EXPECT_TRUE(Members(*im, 1).empty());
  EXPECT_EQ(Members(*im, 2), (std::vector<Member>{D(0), D(9)}));
  EXPECT_TRUE(Members(*im, 4).empty());
  EXPECT_EQ(std::vector<uint8_t>(im->at(ListBase(3)), im->at(ListBase(3)) + img::kScanListStride), list4);
  EXPECT_EQ(im->u32(img::kScanListCount), 3u) << "lists 1, 3 and 4 keep members";
}

TEST(ScanLists, RemoveChannelsFromAnIndexOn) {
  auto im = NewImage();
  SetMembers(*im, 0, {D(0), A(0), D(1), D(0), D(7), A(5)});
  SetMembers(*im, 1, {D(3)});
  RemoveChannelsFrom(*im, kKindDigital, 1);
  EXPECT_EQ(Members(*im, 0), (std::vector<Member>{D(0), A(0), D(0), A(5)}));
  EXPECT_TRUE(Members(*im, 1).empty());
  EXPECT_EQ(im->u32(img::kScanListCount), 1u);

  RemoveChannelsFrom(*im, kKindAnalog, 0);
  EXPECT_EQ(Members(*im, 0), (std::vector<Member>{D(0), D(0)}));
}

TEST(ScanLists, DwellTextToByte) {
  struct Case {
    const char* text;
    uint8_t stored;
  };
  for (const Case& c : {Case{"", 2}, Case{"   ", 2}, Case{"5", 5}, Case{" 12 ", 12}, Case{"255", 255},
                        Case{"256", 0}, Case{"300", 44}, Case{"abc", 0}, Case{"7s", 7}, Case{"-1", 255},
                        Case{"4294967298", 2}})
    EXPECT_EQ(DwellFromText(c.text), c.stored) << "'" << c.text << "'";
}
