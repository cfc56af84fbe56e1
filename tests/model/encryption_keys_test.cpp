// The encryption key table: adding, deleting, clearing, the checks of typed edits and
// the row commit, on a settings image at the file offsets of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "model/encryption_keys.h"

namespace relvan {
namespace {

constexpr uint32_t kTable = 0x37ff6;  // first PrivacyKeyEntry in the file
constexpr uint32_t kStride = 82;

bool IsUpperHex(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// An image whose table holds keys with these index bytes, named "K<i>".
std::unique_ptr<SettingsImage> WithIndexes(const std::vector<int>& indexes) {
  auto im = std::make_unique<SettingsImage>();
  KeyTable t(*im);
  for (size_t i = 0; i < indexes.size(); ++i) {
    t.setIndex(uint32_t(i), uint8_t(indexes[i]));
    t.setName(uint32_t(i), "K" + std::to_string(i));
    t.setValue(uint32_t(i), "0123456789");
  }
  return im;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(RandomKeyValue, HexDigitsOfTheAskedLengthThatDifferEveryTime) {
  for (int n : {10, 32, 64}) {
    const auto a = RandomKeyValue(n), b = RandomKeyValue(n);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), size_t(n));
    EXPECT_TRUE(IsUpperHex(*a)) << *a;
    // Two keys made at once: a generator seeded with the time would give the same one.
    EXPECT_NE(*a, *b) << n;
  }
  // Every one of the sixteen digits turns up (a mapping that loses A-F would not).
  std::set<char> seen;
  for (int i = 0; i < 20 && seen.size() < 16; ++i) {
    const std::string v = RandomKeyValue(64).value();
    seen.insert(v.begin(), v.end());
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(*RandomKeyValue(0), "");
}

TEST(KeyTable, AddOnAnEmptyTableWritesEntryZero) {
  auto im = std::make_unique<SettingsImage>();
  KeyTable t(*im);
  uint32_t row = 99;
  ASSERT_EQ(t.Add(&row), KeyTable::AddResult::Added);
  EXPECT_EQ(row, 0u);
  EXPECT_EQ(t.rows(), 1u);
  // The bytes of the file: index 0, name "Privacy Key0" zero-padded to 16 bytes, length
  // code 0, ten hexadecimal digits zero-padded to 64 bytes.
  EXPECT_EQ(im->u8(kTable), 0);
  EXPECT_EQ(std::memcmp(im->at(kTable + 1), "Privacy Key0\0\0\0\0", 16), 0);
  EXPECT_EQ(im->u8(kTable + 0x11), 0);
  const std::string value(reinterpret_cast<const char*>(im->at(kTable + 0x12)), 10);
  EXPECT_TRUE(IsUpperHex(value)) << value;
  for (uint32_t i = 10; i < 64; ++i) EXPECT_EQ(im->u8(kTable + 0x12 + i), 0) << i;
  EXPECT_EQ(t.entry(0).value, value);

  // The next key lands behind it, with its own value.
  ASSERT_EQ(t.Add(&row), KeyTable::AddResult::Added);
  EXPECT_EQ(row, 1u);
  EXPECT_EQ(t.entry(1).index, 1);
  EXPECT_EQ(t.entry(1).name, "Privacy Key1");
  EXPECT_NE(t.entry(1).value, t.entry(0).value);
}

TEST(KeyTable, NextIndexCountsTheKeysInUseOnly) {
  struct Case {
    const char* name;
    std::vector<int> indexes;
    int expected;
  };
  const std::vector<Case> cases{
      {"empty", {}, 0},
      {"a gap", {0, 1, 3}, 2},
      {"zero free behind used keys", {1, 2}, 0},
      // The cleared entries behind 127 keys hold index 0; they must not count.
      {"1..127 in use", Range(1, 127), 0},
      {"0..126 in use", Range(0, 126), 127},
      {"indexes above 127 from a file", {200, 0, 255}, 1},
  };
  for (const Case& c : cases) {
    auto im = WithIndexes(c.indexes);
    KeyTable t(*im);
    ASSERT_EQ(t.NextFreeIndex(), c.expected) << c.name;
    uint32_t row = 0;
    ASSERT_EQ(t.Add(&row), KeyTable::AddResult::Added) << c.name;
    EXPECT_EQ(row, c.indexes.size()) << c.name;
    EXPECT_EQ(t.entry(row).index, c.expected) << c.name;
    EXPECT_EQ(t.entry(row).name, "Privacy Key" + std::to_string(c.expected)) << c.name;
  }
}

TEST(KeyTable, AFullTableIgnoresAdd) {
  auto im = WithIndexes(Range(0, 127));
  const SettingsImage before = *im;
  KeyTable t(*im);
  EXPECT_EQ(t.rows(), 128u);
  EXPECT_EQ(t.NextFreeIndex(), std::nullopt);
  EXPECT_EQ(t.Add(), KeyTable::AddResult::Full);
  EXPECT_TRUE(*im == before);
  EXPECT_EQ(im->u8(0x3a8f6), 0);  // the band byte behind the last entry is untouched
}

TEST(KeyTable, DeleteMovesTheFollowingKeysUpWhole) {
  auto im = std::make_unique<SettingsImage>();
  KeyTable t(*im);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t.Add(), KeyTable::AddResult::Added);
  t.setLengthCode(2, 2);
  t.setValue(2, std::string(64, 'C'));
  im->setBandCode(4);
  std::vector<uint8_t> third(im->at(kTable + 2 * kStride), im->at(kTable + 3 * kStride));

  t.Delete(1);
  EXPECT_EQ(t.rows(), 2u);
  EXPECT_EQ(std::memcmp(im->at(kTable + kStride), third.data(), kStride), 0);
  for (uint32_t i = 0; i < kStride; ++i) ASSERT_EQ(im->u8(kTable + 2 * kStride + i), 0) << i;

  t.Delete(5);  // no such key
  EXPECT_EQ(t.rows(), 2u);
  t.Delete(1);  // the last one
  t.Delete(0);
  EXPECT_EQ(t.rows(), 0u);
  for (uint32_t i = 0; i < 3 * kStride; ++i) ASSERT_EQ(im->u8(kTable + i), 0) << i;
  EXPECT_EQ(im->bandCode(), 4);
}

TEST(KeyTable, ClearEmptiesEveryKeyInUse) {
  auto im = WithIndexes({5, 6, 7});
  KeyTable t(*im);
  t.Clear();
  EXPECT_EQ(t.rows(), 0u);
  for (uint32_t i = 0; i < 3 * kStride; ++i) ASSERT_EQ(im->u8(kTable + i), 0) << i;
}

TEST(KeyTable, ChecksOfTypedEdits) {
  auto im = WithIndexes({0, 7, 9});
  KeyTable t(*im);
  t.setName(2, "ABCDEFGHIJKLMNOP");  // fills the 16 bytes
  struct Case {
    const char* what;
    KeyCheck got;
    KeyCheck expected;
  };
  const std::vector<Case> cases{
      {"index empty", t.CheckIndex(0, "  "), KeyCheck::Empty},
      {"index 128", t.CheckIndex(0, "128"), KeyCheck::OutOfRange},
      {"index -1", t.CheckIndex(0, "-1"), KeyCheck::OutOfRange},
      {"index 127", t.CheckIndex(0, "127"), KeyCheck::Ok},
      {"index of another key", t.CheckIndex(0, "7"), KeyCheck::Repeated},
      {"the same index written otherwise", t.CheckIndex(0, "007"), KeyCheck::Repeated},
      {"its own index", t.CheckIndex(1, "7"), KeyCheck::Ok},
      {"name empty", t.CheckName(0, ""), KeyCheck::Empty},
      {"name of another key", t.CheckName(0, "K1"), KeyCheck::Repeated},
      {"its own name", t.CheckName(1, "K1"), KeyCheck::Ok},
      {"new name", t.CheckName(0, "K9"), KeyCheck::Ok},
      // Stored in 16 bytes, it would read as the name of key 2.
      {"name equal once cut", t.CheckName(0, "ABCDEFGHIJKLMNOPQ"), KeyCheck::Repeated},
      {"value empty", KeyTable::CheckValue(" "), KeyCheck::Empty},
      {"value with G", KeyTable::CheckValue("12AG"), KeyCheck::IllegalCharacters},
      {"value with a blank inside", KeyTable::CheckValue("12 AB"), KeyCheck::IllegalCharacters},
      {"digits and lower case a-f", KeyTable::CheckValue("0123456789abcdef"), KeyCheck::Ok},
      {"upper case", KeyTable::CheckValue("ABCDEF"), KeyCheck::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(KeyTable, RowCommitStoresTheEditsAndFillsAnEmptyValue) {
  auto im = WithIndexes({0, 1});
  KeyTable t(*im);
  std::string value;  // empty: a random value of the chosen length
  ASSERT_TRUE(t.CommitRow(1, "42", "Ops", 1, value));
  EXPECT_EQ(value.size(), 32u);
  EXPECT_TRUE(IsUpperHex(value));
  PrivacyKey k = t.entry(1);
  EXPECT_EQ(k.index, 42);
  EXPECT_EQ(k.name, "Ops");
  EXPECT_EQ(k.lengthCode, 1);
  EXPECT_EQ(k.value, value);

  // No length chosen counts as the first; an empty name keeps the stored one.
  value = "abc123";
  ASSERT_TRUE(t.CommitRow(1, "", "", -1, value));
  k = t.entry(1);
  EXPECT_EQ(k.index, 0);  // an empty index text reads as 0
  EXPECT_EQ(k.name, "Ops");
  EXPECT_EQ(k.lengthCode, 0);
  EXPECT_EQ(k.value, "abc123");
  EXPECT_EQ(im->u8(kTable + kStride + 0x12 + 6), 0);  // the longer old value is gone

  // An index out of range changes nothing.
  const SettingsImage before = *im;
  value = "FF";
  EXPECT_FALSE(t.CommitRow(1, "300", "X", 2, value));
  EXPECT_TRUE(*im == before);

  // A refused value never reaches the table.
  value = "XYZ";
  ASSERT_TRUE(t.CommitRow(1, "3", "Ops", 0, value));
  EXPECT_EQ(t.entry(1).value, "abc123");
  EXPECT_EQ(value, "abc123");
}

}  // namespace
}  // namespace relvan
