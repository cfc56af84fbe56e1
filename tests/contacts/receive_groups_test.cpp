/*
 * Tests the receive-group model against a settings image. LoadBox shows a group's name and its
 * members, CommitNames writes the eight group names and the in-use count, and Picker moves
 * contacts between an available list and a member list before Accept writes them back. The helpers
 * build an image holding the all-call row plus group contacts "G1".."Gn", and write group names
 * straight into the image.
 */
#include "model/receive_groups.h"

#include <gtest/gtest.h>

#include <memory>

using namespace relvan;
using namespace relvan::rxgroups;
using contacts::Table;

namespace {

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

// The all-call row and group contacts "G1".."Gn".
void MakeGroups(SettingsImage& im, uint32_t n) {
  // The all-call record takes contact index 0, so contact Gi lands at index i and the group
  // contact count is n + 1.
  contacts::WriteAllCallRecord(im, "0");
  for (uint32_t i = 1; i <= n; ++i) contacts::WriteRow(im, Table::Group, i, "组呼", "G" + std::to_string(i), "1");
  im.setU32(img::kGroupContactCount, n + 1);
}

// Writes group g's 32-byte name field directly, leaving the in-use count and members alone.
void NameGroup(SettingsImage& im, uint32_t g, const char* name) { im.setText(contacts::RxGroupOffset(g), 32, name); }

std::vector<std::string> Names(const std::vector<PickRow>& rows) {
  std::vector<std::string> out;
  for (const PickRow& r : rows) out.push_back(r.name);
  return out;
}
// Codes are the stored member indices; they tell apart rows whose names are equal.
std::vector<uint16_t> Codes(const std::vector<PickRow>& rows) {
  std::vector<uint16_t> out;
  for (const PickRow& r : rows) out.push_back(r.code);
  return out;
}

}  // namespace

TEST(RxGroupLoad, BoxesShowNamesAndMembersByIndex) {
  auto im = NewImage();
  MakeGroups(*im, 3);
  NameGroup(*im, 0, "Ops");
  // Index 0 is all call, 2 is G2, 513 is treated as a private member, and 3 is G3.
  contacts::SetMembers(*im, 0, {0, 2, 512 + 1, 3});
  NameGroup(*im, 2, "Late");  // past the count, but the load only tests the count against 0
  im->setU8(img::kRxGroupCount, 1);

  Box b = LoadBox(*im, 0, "1");
  EXPECT_EQ(b.name, "Ops");
  ASSERT_EQ(b.members.size(), 4u);
  // The "1" argument selects English, so the all-call row shows "All call" and "Group call"; "0"
  // gives the stored Chinese texts.
  EXPECT_EQ(b.members[0].name, "All call");
  EXPECT_EQ(b.members[0].type, "Group call");
  EXPECT_EQ(b.members[1].name, "G2");
  EXPECT_EQ(b.members[2].name, "");  // a private member shows no name
  EXPECT_EQ(b.members[3].code, 3);
  EXPECT_EQ(LoadBox(*im, 0, "0").members[0].name, "全呼");
  EXPECT_EQ(LoadBox(*im, 0, "0").members[0].type, "组呼");
  EXPECT_EQ(LoadBox(*im, 2, "0").name, "Late");
  EXPECT_EQ(LoadBox(*im, 1, "0").name, "");

  // A member follows its contact's new name, because it is stored by index.
  contacts::WriteRow(*im, Table::Group, 2, "组呼", "Renamed", "1");
  EXPECT_EQ(LoadBox(*im, 0, "0").members[1].name, "Renamed");

  // A count of 0 hides every box, so even named groups load with no name and no members.
  im->setU8(img::kRxGroupCount, 0);
  for (uint32_t g = 0; g < kGroups; ++g) {
    EXPECT_EQ(LoadBox(*im, g, "0").name, "") << g;
    EXPECT_TRUE(LoadBox(*im, g, "0").members.empty()) << g;
  }
}

TEST(RxGroupCommit, ChangedNamesStopAtTheFirstEmptyOne) {
  auto im = NewImage();
  NameGroup(*im, 2, "Old3");
  NameGroup(*im, 3, "Old4");
  // With changed set, names are trimmed and written up to the first empty one. That one is
  // cleared, so the count is 2 and group 3 keeps "Old4".
  CommitNames(*im, {"One", " Two ", "", "Four", "", "", "", ""}, true);
  EXPECT_EQ(InUseCount(*im), 2);
  EXPECT_EQ(GroupName(*im, 0), "One");
  EXPECT_EQ(GroupName(*im, 1), "Two");
  EXPECT_EQ(GroupName(*im, 2), "");      // cleared
  EXPECT_EQ(GroupName(*im, 3), "Old4");  // not written
  CommitNames(*im, {"1", "2", "3", "4", "5", "6", "7", "8"}, true);
  EXPECT_EQ(InUseCount(*im), 8);
  EXPECT_EQ(GroupName(*im, 7), "8");
}

TEST(RxGroupCommit, UnchangedNamesNeverRaiseTheCountNorClearANameTheLoadHid) {
  struct Case {
    uint8_t stored;
    std::array<std::string, kGroups> shown;
    uint8_t after;
  };
  // Each case gives the stored count, the names shown and the count expected after a commit
  // without changes. The count drops to the first empty name but never rises above the stored
  // value, and no name is written.
  const Case cases[] = {
      {0, {"", "", "", "", "", "", "", ""}, 0},                  // hidden by the count: kept
      {2, {"A", "B", "C", "D", "", "", "", ""}, 2},              // stale names behind the count
      {4, {"A", "B", "", "D", "", "", "", ""}, 2},               // a gap lowers it
      {8, {"A", "B", "C", "D", "E", "F", "G", "H"}, 8},
  };
  for (const Case& c : cases) {
    auto im = NewImage();
    NameGroup(*im, 0, "Kept");
    im->setU8(img::kRxGroupCount, c.stored);
    const SettingsImage before = *im;
    CommitNames(*im, c.shown, false);
    EXPECT_EQ(InUseCount(*im), c.after) << int(c.stored);
    EXPECT_EQ(GroupName(*im, 0), "Kept");
    im->setU8(img::kRxGroupCount, c.stored);
    EXPECT_TRUE(*im == before) << "only the count may change";
  }
}

TEST(RxGroupPicker, RowsCarryTheirCodesThroughDuplicateNamesAndMoves) {
  auto im = NewImage();
  MakeGroups(*im, 4);
  // Row 3 now shares row 1's name, so only the codes can tell the two picker rows apart.
  contacts::WriteRow(*im, Table::Group, 3, "组呼", "G1", "1");  // the same name as row 1
  NameGroup(*im, 1, "Team");
  im->setU8(img::kRxGroupCount, 2);
  contacts::SetMembers(*im, 1, {3, 0});

  Picker p(*im, 1);
  EXPECT_EQ(Codes(p.members()), (std::vector<uint16_t>{3, 0}));
  EXPECT_EQ(Names(p.members()), (std::vector<std::string>{"G1", "全呼"}));
  // Contacts that are members are not offered; the other "G1" is.
  EXPECT_EQ(Codes(p.available()), (std::vector<uint16_t>{1, 2, 4}));

  // Add takes positions in the available list; positions 2 and 0 are codes 4 and 1.
  ASSERT_TRUE(p.Add({2, 0}));  // in list order: G1 (1), then G4 (4)
  EXPECT_EQ(Codes(p.members()), (std::vector<uint16_t>{3, 0, 1, 4}));
  // Up and Down return the row's new position; a row already at the top or bottom stays where it
  // is.
  EXPECT_EQ(p.Up(2), 1u);
  EXPECT_EQ(p.Up(0), 0u);
  EXPECT_EQ(p.Down(3), 3u);
  EXPECT_EQ(Codes(p.members()), (std::vector<uint16_t>{3, 1, 0, 4}));
  // Remove takes member positions. Code 3 goes back to the available list in code order.
  p.Remove({0});
  EXPECT_EQ(Codes(p.available()), (std::vector<uint16_t>{2, 3}));
  ASSERT_TRUE(p.Accept(*im));
  // Accept stores the member codes in their current list order.
  EXPECT_EQ(contacts::Members(*im, 1), (std::vector<uint16_t>{1, 0, 4}));

  p.RemoveAll();
  EXPECT_FALSE(p.canRemove());
  // AddAll moves every remaining contact, all call and G1..G4, so nothing is left to add.
  EXPECT_TRUE(p.AddAll());
  EXPECT_FALSE(p.canAdd());
  EXPECT_EQ(p.members().size(), 5u);
}

TEST(RxGroupPicker, MemberListStopsAtAPrivateOrUnnamedMember) {
  auto im = NewImage();
  MakeGroups(*im, 3);
  im->setU8(img::kRxGroupCount, 1);
  // Reading stops at 512, a private member, and in the next call at 255, which has no named
  // contact, so later entries are ignored.
  contacts::SetMembers(*im, 0, {1, 512, 2});
  EXPECT_EQ(Codes(Picker(*im, 0).members()), (std::vector<uint16_t>{1}));
  contacts::SetMembers(*im, 0, {2, 255, 1});
  EXPECT_EQ(Codes(Picker(*im, 0).members()), (std::vector<uint16_t>{2}));
  im->setU8(img::kRxGroupCount, 0);
  EXPECT_TRUE(Picker(*im, 0).members().empty());
  // With no members, all four contacts (all call and G1..G3) are offered.
  EXPECT_EQ(Picker(*im, 0).available().size(), 4u);
}

TEST(RxGroupPicker, SixteenMembersAtMost) {
  auto im = NewImage();
  MakeGroups(*im, 20);
  im->setU8(img::kRxGroupCount, 1);
  Picker p(*im, 0);
  std::vector<size_t> first15;
  for (size_t i = 0; i < 15; ++i) first15.push_back(i);
  ASSERT_TRUE(p.Add(first15));
  ASSERT_TRUE(p.Add({0}));
  EXPECT_EQ(p.members().size(), 16u);
  EXPECT_FALSE(p.Add({0}));  // a 17th one by one: refused at once
  EXPECT_FALSE(p.AddAll());
  ASSERT_TRUE(p.Accept(*im));
  EXPECT_EQ(contacts::MemberCount(*im, 0), 16u);

  // Several rows at once can overfill the list; the OK then refuses and writes nothing.
  Picker q(*im, 1);
  // The second batch starts from 10 members and is still taken, leaving 20.
  ASSERT_TRUE(q.Add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_TRUE(q.Add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(q.members().size(), 20u);
  const SettingsImage before = *im;
  EXPECT_FALSE(q.Accept(*im));
  EXPECT_TRUE(*im == before);
  // The argument picks the language of the refusal message, as it does for LoadBox.
  EXPECT_EQ(TooManyMembersText("1"), "Group list not more than 16");
  EXPECT_EQ(TooManyMembersText("0"), "接收组里面不能超过 16 个通讯组");
}
