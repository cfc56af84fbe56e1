/*
 * Exercises the contact functions that edit a SettingsImage in place. Contacts live in two tables
 * of fixed-size records: group row 0 is the fixed all-call record, and a table ends at its first
 * blank name. Digital channel records call a contact by table type and row. Receive groups hold
 * member codes that are a group row or 512 plus a private row. CSV export and import are also
 * covered. The helpers write rows, counts and channels straight into the image, and many tests
 * compare a copy of the whole image to show that a refused call changes no byte.
 */
#include "model/contacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <memory>

#include "model/text_codec.h"

using namespace relvan;
using namespace relvan::contacts;

namespace {

std::unique_ptr<SettingsImage> NewImage() { return std::make_unique<SettingsImage>(); }

// Group table: the all-call row, then "G1".."Gn" with numbers 101.., type "组呼".
void MakeGroups(SettingsImage& im, uint32_t n) {
  // The stored count includes the all-call row, so MakeGroups(im, 4) stores 5.
  WriteAllCallRecord(im, "0");
  for (uint32_t i = 1; i <= n; ++i) WriteRow(im, Table::Group, i, "组呼", "G" + std::to_string(i), std::to_string(100 + i));
  im.setU32(img::kGroupContactCount, n + 1);
}

void MakePrivates(SettingsImage& im, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) WriteRow(im, Table::Private, i, "", "P" + std::to_string(i), std::to_string(200 + i));
  im.setU32(img::kPrivateContactCount, n);
}

// Digital channel i calls contact `contact` of the group (type 0) or private (type 1) table.
void MakeChannel(SettingsImage& im, uint32_t i, uint8_t type, uint32_t contact) {
  // Named because a channel table ends at the first unnamed record, as record 7 below shows.
  DigitalChannelRecord ch(im, i);
  ch.setName("CH" + std::to_string(i));
  ch.set(dch::kContactType, type);
  ch.setContact(contact);
}

// The defaulted == lets EXPECT_EQ compare whole vectors of calls.
struct Call {
  uint8_t type;
  uint32_t contact;
  bool operator==(const Call&) const = default;
};
std::vector<Call> Calls(SettingsImage& im, uint32_t channels) {
  std::vector<Call> out;
  for (uint32_t i = 0; i < channels; ++i) {
    DigitalChannelRecord ch(im, i);
    out.push_back({ch.get(dch::kContactType), ch.contact()});
  }
  return out;
}

// Raw bytes, so tests can see the zero padding and the exact code-page bytes.
std::string Bytes(const SettingsImage& im, uint32_t off, uint32_t n) {
  return std::string(reinterpret_cast<const char*>(im.at(off)), n);
}

}  // namespace

// ---- reading and the all-call record --------------------------------------------------

TEST(ContactRows, TableEndsAtTheFirstBlankNameAndShowsUpTo512) {
  auto im = NewImage();
  MakeGroups(*im, 40);
  EXPECT_EQ(Rows(*im, Table::Group), 41u);  // more than the 15 rows the page adds
  // Three spaces count as blank, which cuts the table to rows 0..2 although the stored count is
  // 41.
  im->setText(RecordOffset(Table::Group, 3) + 16, 16, "   ");
  EXPECT_EQ(Rows(*im, Table::Group), 3u);
  EXPECT_EQ(Names(*im, Table::Group), (std::vector<std::string>{"全呼", "G1", "G2"}));

  auto full = NewImage();
  // 512 records fill the private table, and all of them are read.
  MakePrivates(*full, 512);
  EXPECT_EQ(Rows(*full, Table::Private), 512u);
  EXPECT_EQ(Names(*full, Table::Private).size(), 512u);
}

TEST(ContactRows, NumberIsReadFromTheFirst16BytesOfItsField) {
  auto im = NewImage();
  WriteRow(*im, Table::Private, 0, "", "P", "");
  // Twenty digits go into the field, but Number reads only 16 of them.
  std::memcpy(im->at(RecordOffset(Table::Private, 0) + 16), "12345678901234567890", 20);
  EXPECT_EQ(Number(*im, Table::Private, 0), "1234567890123456");
}

TEST(ContactRows, AllCallRecordIsWrittenInTheCodePage) {
  auto im = NewImage();
  // Filling the record with 0x55 first shows that every byte of the three fields is rewritten,
  // padding included.
  std::memset(im->at(RecordOffset(Table::Group, 0)), 0x55, img::kGroupContactStride);
  WriteAllCallRecord(*im, "0");
  const uint32_t r = RecordOffset(Table::Group, 0);
  const std::string allCallGbk("\xC8\xAB\xBA\xF4", 4);
  // The type, name and number fields sit at offsets 0, 16 and 32 and are 16, 16 and 20 bytes long.
  EXPECT_EQ(Bytes(*im, r, 16), allCallGbk + std::string(12, '\0'));
  EXPECT_EQ(Bytes(*im, r + 16, 16), allCallGbk + std::string(12, '\0'));
  EXPECT_EQ(Bytes(*im, r + 32, 20), std::string("16777215") + std::string(12, '\0'));
  WriteAllCallRecord(*im, "1");
  EXPECT_EQ(Bytes(*im, r + 16, 16), std::string("All call") + std::string(8, '\0'));
  WriteAllCallRecord(*im, "2");  // any code but "1" is Chinese here
  EXPECT_EQ(Name(*im, Table::Group, 0), "全呼");
}

TEST(ContactRows, LoadingSwitchesTheStoredTypeTextToTheLanguage) {
  struct Case {
    const char* lang;
    const char* stored;
    const char* shown;  // also what the record holds afterwards
  };
  // Code 0 switches the known English type texts to Chinese, and codes 1 and 2 switch the Chinese
  // ones to English. Unknown texts stay as they are, and LoadGroupType also writes what it returns
  // into the record.
  const Case cases[] = {
      {"1", "组呼", "Group Call"}, {"1", "全呼", "All Call"},  {"1", "Group Call", "Group Call"},
      {"2", "组呼", "Group Call"}, {"0", "Group Call", "组呼"}, {"0", "All Call", "全呼"},
      {"0", "All call", "All call"},  // the all-call row's English text is not one of the switched ones
      {"1", "Custom", "Custom"},   {"0", "组呼", "组呼"},
  };
  for (const Case& c : cases) {
    auto im = NewImage();
    WriteRow(*im, Table::Group, 2, c.stored, "X", "1");
    EXPECT_EQ(LoadGroupType(*im, 2, c.lang), c.shown) << c.lang << " " << c.stored;
    EXPECT_EQ(TypeText(*im, 2), c.shown) << c.lang << " " << c.stored;
  }
}

// ---- checks ------------------------------------------------------------------------------

TEST(ContactChecks, NumbersAreUpToTenDecimalDigits) {
  // Only up to ten ASCII digits pass, and the empty string passes too; spaces, signs, points and a
  // full-width digit are refused.
  const std::pair<const char*, bool> cases[] = {
      {"", true},           {"0", true},          {"1234567890", true}, {"12345678901", false},
      {"12a4", false},      {"a", false},         {" 12", false},       {"-1", false},
      {"1.5", false},       {"\xEF\xBC\x91", false},  // a full-width 1
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(ValidNumber(text), ok) << text;
}

TEST(ContactChecks, NamesAreFittedTo16CodePageBytesAndMustBeUnique) {
  // Surrounding spaces are trimmed before cutting. "AB" plus eight two-byte characters makes 18
  // bytes, and a cut at 16 would split the eighth character, so only seven are kept.
  EXPECT_EQ(FitName("  ABCDEFGHIJKLMNOPQRST  "), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(FitName("一二三四五六七八九"), "一二三四五六七八");  // 18 GBK bytes -> 16
  EXPECT_EQ(FitName("AB一二三四五六七八"), "AB一二三四五六七");  // never half a character
  EXPECT_EQ(CheckName("", {"A"}), NameProblem::Empty);
  // The comparison is exact, so case matters: "a" is not taken by "A".
  EXPECT_EQ(CheckName("A", {"B", "A"}), NameProblem::Duplicate);
  EXPECT_EQ(CheckName("a", {"B", "A"}), NameProblem::None);
}

// ---- add ------------------------------------------------------------------------------------

TEST(ContactAdd, FirstContactsAreNamedAndNumberedByLanguage) {
  struct Case {
    Table table;
    const char* lang;
    const char* name;
    const char* number;
    uint32_t row;
  };
  // Codes 1 and 2 give English names. Groups start at row 1, behind the all-call row, and privates
  // at row 0; the first numbers are 1001 and 2001.
  const Case cases[] = {
      {Table::Group, "0", "组呼001", "1001", 1},
      {Table::Group, "1", "Group 001", "1001", 1},
      {Table::Group, "2", "Group 001", "1001", 1},
      {Table::Private, "0", "个呼001", "2001", 0},
      {Table::Private, "1", "Private 001", "2001", 0},
  };
  for (const Case& c : cases) {
    auto im = NewImage();
    if (c.table == Table::Group) WriteAllCallRecord(*im, c.lang);
    EXPECT_EQ(Add(*im, c.table, c.lang), c.row);
    EXPECT_EQ(Name(*im, c.table, c.row), c.name);
    EXPECT_EQ(Number(*im, c.table, c.row), c.number);
    EXPECT_EQ(StoredCount(*im, c.table), c.row + 1);
    if (c.table == Table::Group) {
      EXPECT_EQ(TypeText(*im, 1), std::string(c.lang) == "0" ? "组呼" : "Group Call");
    }
  }
}

TEST(ContactAdd, EmptyGroupTableFirstGainsTheAllCallRow) {
  auto im = NewImage();
  // Add writes the all-call row first, in the language given, and then the contact at row 1, so
  // the count becomes 2.
  EXPECT_EQ(Add(*im, Table::Group, "1"), 1u);
  EXPECT_EQ(Name(*im, Table::Group, 0), "All call");
  EXPECT_EQ(Number(*im, Table::Group, 0), "16777215");
  EXPECT_EQ(StoredCount(*im, Table::Group), 2u);
}

TEST(ContactAdd, NewNameIsTheSmallestUnusedNumberNotTheRowCount) {
  auto im = NewImage();
  WriteAllCallRecord(*im, "0");
  // Rows 1..3 hold 001..003. After row 1 goes, 002 and 003 sit in rows 1 and 2. The next add takes
  // row 3 and the smallest free number, 001, and the one after finds 001..003 used and takes 004.
  for (int i = 0; i < 3; ++i) Add(*im, Table::Group, "0");  // 组呼001..003
  ASSERT_TRUE(Delete(*im, Table::Group, 1));                // 组呼001 goes
  EXPECT_EQ(Add(*im, Table::Group, "0"), 3u);
  EXPECT_EQ(Name(*im, Table::Group, 3), "组呼001");
  EXPECT_EQ(Number(*im, Table::Group, 3), "1001");
  EXPECT_EQ(Add(*im, Table::Group, "0"), 4u);
  EXPECT_EQ(Name(*im, Table::Group, 4), "组呼004");
  const std::vector<std::string> names = Names(*im, Table::Group);
  // A set drops duplicates, so equal sizes mean that every name is unique.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(ContactAdd, RefusedWhenTheListIsFull) {
  auto im = NewImage();
  // Fifteen rows per table is the default limit; a refused Add returns nullopt and leaves every
  // byte as it was.
  MakeGroups(*im, 14);  // 15 rows with the all-call row
  MakePrivates(*im, 15);
  const SettingsImage before = *im;
  EXPECT_EQ(Add(*im, Table::Group, "0"), std::nullopt);
  EXPECT_EQ(Add(*im, Table::Private, "0"), std::nullopt);
  EXPECT_TRUE(*im == before);
  // A file with more rows than the page adds still refuses, and the image's 512 records
  // are never passed whatever the limit.
  auto big = NewImage();
  MakePrivates(*big, 511);
  // The fourth argument raises the limit to 1000. With 511 rows one more fits, at row 511, but the
  // image has no record 512.
  EXPECT_EQ(Add(*big, Table::Private, "0", 1000), 511u);
  EXPECT_EQ(Add(*big, Table::Private, "0", 1000), std::nullopt);
  EXPECT_EQ(Rows(*big, Table::Private), 512u);
}

// ---- delete and clear: records and references -------------------------------------------

TEST(ContactDelete, GroupRowsMoveDownAndReferencesFollow) {
  auto im = NewImage();
  MakeGroups(*im, 4);  // 全呼 G1 G2 G3 G4
  MakePrivates(*im, 3);
  // Deleting group row 2 sends channels that called it to the all-call row and moves channels on
  // higher rows down by one. Private calls are untouched.
  MakeChannel(*im, 0, 0, 2);  // G2, deleted
  MakeChannel(*im, 1, 0, 3);  // G3 -> row 2
  MakeChannel(*im, 2, 0, 1);  // G1 stays
  MakeChannel(*im, 3, 0, 0);  // all call stays
  MakeChannel(*im, 4, 1, 2);  // private 2: another table
  MakeChannel(*im, 5, 0, 4);  // G4 -> row 3
  // Not a channel: behind the first unnamed record.
  DigitalChannelRecord(*im, 7).setName("stray");
  DigitalChannelRecord(*im, 7).setContact(3);
  // Member 2 goes wherever it occurs, 4 becomes 3, 0 and 1 stay, and private 512+2 is untouched,
  // giving {3, 0, 514, 1}.
  SetMembers(*im, 0, {2, 4, 0, 512 + 2, 1, 2});
  SetMembers(*im, 1, {3});
  SetMembers(*im, 7, {1, 513});

  ASSERT_TRUE(Delete(*im, Table::Group, 2));
  EXPECT_EQ(Names(*im, Table::Group), (std::vector<std::string>{"全呼", "G1", "G3", "G4"}));
  EXPECT_EQ(Number(*im, Table::Group, 2), "103");
  // The record vacated by the shift, row 4, is zeroed in all 52 bytes.
  EXPECT_EQ(Bytes(*im, RecordOffset(Table::Group, 4), 52), std::string(52, '\0'));
  EXPECT_EQ(StoredCount(*im, Table::Group), 4u);
  EXPECT_EQ(Calls(*im, 6), (std::vector<Call>{{0, 0}, {0, 2}, {0, 1}, {0, 0}, {1, 2}, {0, 3}}));
  // Record 7 follows the unnamed record 6, so it is no channel and its contact 3 is not moved.
  EXPECT_EQ(DigitalChannelRecord(*im, 7).contact(), 3u);
  EXPECT_EQ(Members(*im, 0), (std::vector<uint16_t>{3, 0, 512 + 2, 1}));
  // The slots the removed members left are cleared.
  EXPECT_EQ(im->u16(RxGroupOffset(0) + 34 + 2 * 4), 0);
  EXPECT_EQ(im->u16(RxGroupOffset(0) + 34 + 2 * 5), 0);
  EXPECT_EQ(Members(*im, 1), (std::vector<uint16_t>{2}));
  EXPECT_EQ(Members(*im, 7), (std::vector<uint16_t>{1, 513}));
}

TEST(ContactDelete, PrivateRowsMoveDownAndReferencesFollow) {
  auto im = NewImage();
  MakeGroups(*im, 2);
  MakePrivates(*im, 4);
  // A channel that called the deleted private row switches to type 0, contact 0.
  MakeChannel(*im, 0, 1, 1);  // private 1, deleted: calls all instead
  MakeChannel(*im, 1, 1, 3);  // -> 2
  MakeChannel(*im, 2, 1, 0);  // stays
  MakeChannel(*im, 3, 0, 1);  // group 1: another table
  MakeChannel(*im, 4, 2, 1);  // an unknown contact type is left alone
  // 513 goes and 515 moves to 514, while group 1, private 512 and the unknown 1024+1 stay.
  SetMembers(*im, 2, {512 + 1, 1, 512 + 3, 512 + 0, 1024 + 1});

  ASSERT_TRUE(Delete(*im, Table::Private, 1));
  EXPECT_EQ(Names(*im, Table::Private), (std::vector<std::string>{"P0", "P2", "P3"}));
  EXPECT_EQ(StoredCount(*im, Table::Private), 3u);
  EXPECT_EQ(Calls(*im, 5), (std::vector<Call>{{0, 0}, {1, 2}, {1, 0}, {0, 1}, {2, 1}}));
  EXPECT_EQ(Members(*im, 2), (std::vector<uint16_t>{1, 512 + 2, 512 + 0, 1024 + 1}));

  // The last private row can go; the table is then empty.
  auto one = NewImage();
  MakePrivates(*one, 1);
  MakeChannel(*one, 0, 1, 0);
  ASSERT_TRUE(Delete(*one, Table::Private, 0));
  EXPECT_EQ(Rows(*one, Table::Private), 0u);
  EXPECT_EQ(StoredCount(*one, Table::Private), 0u);
  EXPECT_EQ(Calls(*one, 1), (std::vector<Call>{{0, 0}}));
}

TEST(ContactDelete, RefusesTheAllCallRowAndRowsThatAreNotThere) {
  auto im = NewImage();
  MakeGroups(*im, 2);
  MakePrivates(*im, 2);
  MakeChannel(*im, 0, 0, 2);
  const SettingsImage before = *im;
  // Row 0 is the all-call row. Group row 3 lies past 全呼, G1 and G2, private row 2 lies past P0 and
  // P1, and 600 lies past the image's 512 records.
  EXPECT_FALSE(Delete(*im, Table::Group, 0));
  EXPECT_FALSE(Delete(*im, Table::Group, 3));
  EXPECT_FALSE(Delete(*im, Table::Private, 2));
  EXPECT_FALSE(Delete(*im, Table::Private, 600));
  EXPECT_TRUE(*im == before);
}

TEST(ContactDelete, LastRowOfAFullTable) {
  auto im = NewImage();
  // 512 rows fill the table. Deleting the last one moves nothing, and only the channel that called
  // it falls back to row 0.
  MakeGroups(*im, 511);
  MakeChannel(*im, 0, 0, 511);
  MakeChannel(*im, 1, 0, 510);
  ASSERT_TRUE(Delete(*im, Table::Group, 511));
  EXPECT_EQ(Rows(*im, Table::Group), 511u);
  EXPECT_EQ(Calls(*im, 2), (std::vector<Call>{{0, 0}, {0, 510}}));
}

TEST(ContactClear, GroupKeepsTheAllCallRowPrivateKeepsNothing) {
  auto im = NewImage();
  MakeGroups(*im, 5);
  MakePrivates(*im, 5);
  MakeChannel(*im, 0, 0, 3);
  MakeChannel(*im, 1, 0, 0);
  MakeChannel(*im, 2, 1, 4);
  SetMembers(*im, 0, {0, 3, 512 + 4, 5});
  SetMembers(*im, 1, {2});

  // Clearing the groups zeroes rows 1..5, sends channel 0 to the all-call row and drops group
  // members 3 and 5. The all-call member 0 and private member 512+4 stay.
  Clear(*im, Table::Group);
  EXPECT_EQ(Names(*im, Table::Group), (std::vector<std::string>{"全呼"}));
  EXPECT_EQ(StoredCount(*im, Table::Group), 1u);
  for (uint32_t i = 1; i <= 5; ++i) EXPECT_EQ(Bytes(*im, RecordOffset(Table::Group, i), 52), std::string(52, '\0'));
  EXPECT_EQ(Calls(*im, 3), (std::vector<Call>{{0, 0}, {0, 0}, {1, 4}}));
  EXPECT_EQ(Members(*im, 0), (std::vector<uint16_t>{0, 512 + 4}));
  EXPECT_TRUE(Members(*im, 1).empty());

  // Clearing the privates drops member 516 and sends channel 2 to group row 0.
  Clear(*im, Table::Private);
  EXPECT_EQ(Rows(*im, Table::Private), 0u);
  EXPECT_EQ(StoredCount(*im, Table::Private), 0u);
  EXPECT_EQ(Calls(*im, 3), (std::vector<Call>{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(Members(*im, 0), (std::vector<uint16_t>{0}));
}

TEST(ReceiveGroups, StoredMemberCountsAreBoundedBy16) {
  auto im = NewImage();
  MakeGroups(*im, 3);
  // The stored member count says 0xFFFF, but only 16 slots are read. They hold 1, 2, 3, 1, and so
  // on, so G1 appears 6 times and G2 and G3 5 times each.
  im->setU16(RxGroupOffset(4) + 32, 0xFFFF);
  for (uint32_t k = 0; k < 16; ++k) im->setU16(RxGroupOffset(4) + 34 + 2 * k, uint16_t(k % 3 + 1));
  EXPECT_EQ(Members(*im, 4).size(), 16u);
  // The six entries for G1 go, and G2 and G3 become 1 and 2, leaving 10.
  ASSERT_TRUE(Delete(*im, Table::Group, 1));  // drops the members for G1
  const std::vector<uint16_t> m = Members(*im, 4);
  EXPECT_EQ(m.size(), 10u);
  EXPECT_EQ(std::count(m.begin(), m.end(), 1), 5);  // were G2
  EXPECT_EQ(std::count(m.begin(), m.end(), 2), 5);  // were G3
  // The group after it is untouched.
  EXPECT_EQ(Bytes(*im, RxGroupOffset(5), 66), std::string(66, '\0'));
}

// ---- CSV -------------------------------------------------------------------------------------

namespace {

// Contacts with a quoted name, channels and receive groups that name them.
std::unique_ptr<SettingsImage> Fleet() {
  auto im = NewImage();
  MakeGroups(*im, 3);
  // Row 2 gets a comma and quotes, so the export must quote it; private row 1 has an empty number.
  WriteRow(*im, Table::Group, 2, "组呼", "Ops, \"night\"", "12");
  MakePrivates(*im, 2);
  WriteRow(*im, Table::Private, 1, "", "李四", "");
  MakeChannel(*im, 0, 0, 2);
  MakeChannel(*im, 1, 1, 1);
  MakeChannel(*im, 2, 0, 3);
  SetMembers(*im, 0, {0, 3, 2, 513});
  return im;
}

}  // namespace

TEST(ContactsCsv, ExportListsBothTablesWithoutTheAllCallRow) {
  auto im = Fleet();
  // A field with a comma or a quote is wrapped in quotes, with inner quotes doubled; the empty
  // number leaves a trailing comma.
  EXPECT_EQ(ExportCsv(*im),
            "kind,name,number\r\n"
            "group,G1,101\r\n"
            "group,\"Ops, \"\"night\"\"\",12\r\n"
            "group,G3,103\r\n"
            "private,P0,200\r\n"
            "private,李四,\r\n");
}

TEST(ContactsCsv, ExportThenImportChangesNoByte) {
  auto im = Fleet();
  const SettingsImage before = *im;
  // Importing with code 0 writes back names, numbers and type texts as they were, so no byte
  // changes.
  const ImportResult r = ImportCsv(*im, ExportCsv(*im), "0");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.groups, 3u);
  EXPECT_EQ(r.privates, 2u);
  EXPECT_TRUE(*im == before);
}

TEST(ContactsCsv, ImportedTablesReplaceTheOldOnesAndReferencesFollowNames) {
  // Headers and kinds match in any case and order, and rows take the file's order. References
  // follow names: channel 0 called Ops, which is gone, so it now calls all; 李四 moves from row 1 to
  // 0, and G3 from row 3 to 1.
  auto im = Fleet();
  // G3 and P0 move to the front, "Ops" is gone, the file's kinds and headers are in any
  // order and case.
  const ImportResult r = ImportCsv(*im,
                                   "Number,Name,Kind\n"
                                   "7,G3,GROUP\n"
                                   "8,G1,group\n"
                                   "9,New,group\n"
                                   "5,李四,private\n"
                                   ",P0,Private\n",
                                   "1");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Names(*im, Table::Group), (std::vector<std::string>{"全呼", "G3", "G1", "New"}));
  EXPECT_EQ(Number(*im, Table::Group, 1), "7");
  // Code 1 gives the English type text.
  EXPECT_EQ(TypeText(*im, 1), "Group Call");
  EXPECT_EQ(StoredCount(*im, Table::Group), 4u);
  EXPECT_EQ(Names(*im, Table::Private), (std::vector<std::string>{"李四", "P0"}));
  EXPECT_EQ(StoredCount(*im, Table::Private), 2u);
  // Channel 0 called "Ops" (gone): all call; channel 1 called 李四 (now row 0); channel 2 G3.
  EXPECT_EQ(Calls(*im, 3), (std::vector<Call>{{0, 0}, {1, 0}, {0, 1}}));
  // Members {0, 3, 2, 513} become {0, 1, 512}: G3 is now row 1, Ops is gone and 李四 is private row
  // 0.
  EXPECT_EQ(Members(*im, 0), (std::vector<uint16_t>{0, 1, 512}));
}

TEST(ContactsCsv, ImportIntoAFileWithoutContactsWritesTheAllCallRow) {
  auto im = NewImage();
  // An image without contacts gains the all-call row before the imported rows.
  ASSERT_TRUE(ImportCsv(*im, "kind,name,number\ngroup,A,1\n", "1").ok());
  EXPECT_EQ(Names(*im, Table::Group), (std::vector<std::string>{"All call", "A"}));
  EXPECT_EQ(Number(*im, Table::Group, 0), "16777215");
}

TEST(ContactsCsv, AnyRefusedLineChangesNothingAndEveryLineIsNamed) {
  using K = ImportIssue::Kind;
  struct Case {
    std::string text;
    std::vector<std::pair<K, size_t>> issues;
  };
  const std::string head = "kind,name,number\n";
  const std::vector<Case> cases = {
      {"", {{K::NoHeader, 1}}},
      {"kind,name\ngroup,A\n", {{K::MissingColumn, 1}}},
      {"name\n", {{K::MissingColumn, 1}, {K::MissingColumn, 1}}},
      {head + "group,A,1\nteam,B,2\n", {{K::BadKind, 3}}},
      {head + "group,A,12345678901\ngroup,B,1x\nprivate,C,1\n", {{K::BadNumber, 2}, {K::BadNumber, 3}}},
      {head + "group,A,1\nprivate,A,2\ngroup,A,3\n", {{K::DuplicateName, 4}}},
      {head + "group,全呼,1\ngroup,All call,2\nprivate,全呼,3\n", {{K::DuplicateName, 2}, {K::DuplicateName, 3}}},
      {head + "group,,1\ngroup,ABCDEFGHIJKLMNOPQ,1\ngroup,\xF0\x9F\x93\xBB,1\n",
       {{K::EmptyName, 2}, {K::NameTooLong, 3}, {K::NameNotInCodePage, 4}}},
      // A zero byte would end the stored name early and the table with it.
      {head + "group,A,1\nprivate,\"x\ty\",1\nprivate," + std::string("\0\0/", 3) + ",2\n",
       {{K::NameHasControl, 3}, {K::NameHasControl, 4}}},
      {head + "group,A,1\ngroup,\"B,2\n", {{K::UnclosedQuote, 3}}},
      {head + "group,A,1\nprivate,\xC0\xAF,2\n", {{K::NotUtf8, 3}}},
  };
  for (const Case& c : cases) {
    auto im = Fleet();
    const SettingsImage before = *im;
    const ImportResult r = ImportCsv(*im, c.text, "0");
    std::vector<std::pair<K, size_t>> got;
    for (const ImportIssue& i : r.issues) got.emplace_back(i.kind, i.line);
    EXPECT_EQ(got, c.issues) << c.text;
    EXPECT_TRUE(*im == before) << c.text;
  }
}

TEST(ContactsCsv, FullTablesAreRefusedAtTheLineThatDoesNotFit) {
  std::string text = "kind,name,number\n";
  for (int i = 0; i < 512; ++i) text += "group,g" + std::to_string(i) + "," + std::to_string(i) + "\n";
  for (int i = 0; i < 501; ++i) text += "private,p" + std::to_string(i) + "," + std::to_string(i) + "\n";
  auto im = Fleet();
  const SettingsImage before = *im;
  const ImportResult r = ImportCsv(*im, text, "0");
  ASSERT_EQ(r.issues.size(), 2u);
  EXPECT_EQ(r.issues[0].kind, ImportIssue::Kind::TableFull);
  EXPECT_EQ(r.issues[0].line, 1u + 512u);  // the 512th group contact
  EXPECT_EQ(r.issues[1].kind, ImportIssue::Kind::TableFull);
  EXPECT_EQ(r.issues[1].line, 1u + 512u + 501u);
  EXPECT_TRUE(*im == before);

  // One line fewer of each fits exactly.
  text.clear();
  text = "kind,name,number\n";
  // 511 groups plus the all-call row fill the 512 records exactly; repeated numbers are allowed.
  for (int i = 0; i < 511; ++i) text += "group,g" + std::to_string(i) + ",1\n";
  for (int i = 0; i < 500; ++i) text += "private,p" + std::to_string(i) + ",2\n";
  ASSERT_TRUE(ImportCsv(*im, text, "0").ok());
  EXPECT_EQ(Rows(*im, Table::Group), 512u);
  EXPECT_EQ(Rows(*im, Table::Private), 500u);
}

TEST(ContactsCsv, IssueTextsNameLineAndCause) {
  // The fields are kind, line, name and the earlier line on which the name was used.
  const ImportIssue dup{ImportIssue::Kind::DuplicateName, 7, "A", 3};
  EXPECT_EQ(IssueText(dup, false), "line 7: name \"A\" is already used on line 3");
  EXPECT_EQ(IssueText(dup, true), "第 7 行: 名称 \"A\" 与第 3 行重复");
  const ImportIssue full{ImportIssue::Kind::TableFull, 9, "private", 0};
  // false gives the English text and true the Chinese one.
  EXPECT_EQ(IssueText(full, false), "line 9: the private contact table is full (at most 500)");
}
