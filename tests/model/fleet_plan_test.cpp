// Fleet plans: alias patterns, numbering from the options, plan files, and the checks
// that must refuse a plan before any radio is contacted.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/fleet_plan.h"
#include "model/identity.h"

namespace relvan {
namespace {

using Kind = PlanProblem::Kind;

TEST(FleetPlan, AliasPatterns) {
  struct Case {
    const char* pattern;
    size_t position;
    std::optional<uint32_t> number;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"Car %02i", 1, 1001, "Car 01"},
      {"Car %02i", 12, 1001, "Car 12"},
      {"Car %i", 123, std::nullopt, "Car 123"},  // a width is a minimum
      {"T%n", 3, 1003, "T1003"},
      {"%06n/%i", 2, 42, "000042/2"},
      {"100%%", 1, std::nullopt, "100%"},
      {"plain", 1, std::nullopt, "plain"},
      {"T%n", 1, std::nullopt, std::nullopt},   // %n without numbers names nothing
      {"T%d", 1, 7, std::nullopt},              // not a placeholder of ours
      {"T%", 1, 7, std::nullopt},               // a lone percent sign at the end
      {"T%s%n", 1, 7, std::nullopt},            // never a printf format
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatAlias(c.pattern, c.position, c.number), c.want) << c.pattern << " #" << c.position;
}

TEST(FleetPlan, NumbersFollowThePortOrder) {
  const PlanResult r = PlanFromOptions({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}, "99999997", "Car %02i");
  ASSERT_TRUE(r.ok());
  // The first number 99999997 goes up by one for each port, in the order the ports are listed, so
  // the third radio gets 99999999. Its alias comes from position 3 through %02i.
  ASSERT_EQ(r.radios.size(), 3u);
  EXPECT_EQ(r.radios[0].port, "/dev/ttyUSB0");
  EXPECT_EQ(r.radios[2].terminalNumber, 99999999u);
  EXPECT_EQ(r.radios[2].alias, "Car 03");

  // Without the options each radio keeps the file's own identity.
  const PlanResult keep = PlanFromOptions({"a", "b"}, std::nullopt, std::nullopt);
  // When both options are absent, both fields stay empty optionals rather than zero. ApplyIdentity
  // below then leaves the stored values alone.
  ASSERT_TRUE(keep.ok());
  EXPECT_FALSE(keep.radios[1].terminalNumber);
  EXPECT_FALSE(keep.radios[1].alias);
}

TEST(FleetPlan, OptionsThatCannotBeHonouredAreRefusedWhole) {
  struct Case {
    std::vector<std::string> ports;
    std::optional<std::string_view> first, alias;
    Kind kind;
  };
  // A first number that is itself longer than eight digits, or not plain digits, is BadNumber. A
  // first number that only overflows once it is counted up for a later radio is NumberTooLarge.
  // T%n is BadPattern here because no first number is given.
  const Case cases[] = {
      {{"a", "b"}, "99999999", std::nullopt, Kind::NumberTooLarge},  // the second radio needs 9 digits
      {{"a"}, "123456789", std::nullopt, Kind::BadNumber},
      {{"a"}, "12a", std::nullopt, Kind::BadNumber},
      {{"a"}, "-1", std::nullopt, Kind::BadNumber},
      {{"a"}, std::nullopt, "%q", Kind::BadPattern},
      {{"a"}, std::nullopt, "T%n", Kind::BadPattern},
      {{"a", "b"}, "1", "A very long alias that is far beyond %i", Kind::AliasTooLong},
      {{"a"}, "1", "Car \U0001F697", Kind::AliasNotEncodable},
  };
  for (const Case& c : cases) {
    const PlanResult r = PlanFromOptions(c.ports, c.first, c.alias);
    ASSERT_FALSE(r.ok()) << c.first.value_or("") << " " << c.alias.value_or("");
    EXPECT_EQ(r.problems.front().kind, c.kind) << c.first.value_or("") << " " << c.alias.value_or("");
  }
  // 32 bytes in the code page fit exactly; a Chinese character takes two.
  EXPECT_TRUE(PlanFromOptions({"a"}, "1", std::string(32, 'x')).ok());
  // Sixteen of these characters encode to exactly 32 bytes and pass. The extra ASCII x makes 33
  // bytes and is refused, so the limit counts encoded bytes, not characters.
  EXPECT_TRUE(PlanFromOptions({"a"}, "1", "一二三四五六七八九十一二三四五六").ok());
  EXPECT_FALSE(PlanFromOptions({"a"}, "1", "一二三四五六七八九十一二三四五六x").ok());
}

TEST(FleetPlan, PlanFilesNameEveryBadLine) {
  const PlanResult r = PlanFromCsv(
      "\xEF\xBB\xBFport,terminal_number,alias\r\n"
      "/dev/ttyUSB0,1001,Car 1\r\n"
      "/dev/ttyUSB1,1001,Car 2\r\n"    // the number again
      "/dev/ttyUSB2,12x,Car 3\r\n"     // not a number
      "/dev/ttyUSB0,1004,Car 4\r\n"    // the port again
      "/dev/ttyUSB5,,\"Car, the fifth one, with a far too long alias\"\r\n");
  ASSERT_FALSE(r.ok());
  std::vector<std::pair<size_t, Kind>> got;
  for (const PlanProblem& p : r.problems) got.emplace_back(p.line, p.kind);
  const std::vector<std::pair<size_t, Kind>> want{
      {3, Kind::DuplicateNumber}, {4, Kind::BadNumber}, {5, Kind::DuplicatePort}, {6, Kind::AliasTooLong}};
  // The expected list runs in file order with one problem per line. A different order or an extra
  // report for a line fails the comparison.
  EXPECT_EQ(got, want);
}

TEST(FleetPlan, PlanFileColumnsInAnyOrderAndEmptyCellsKeepTheFile) {
  // Columns are found by their header name, not their position. An empty number or alias cell
  // gives an empty optional, so that radio keeps the value already in its file.
  const PlanResult r = PlanFromCsv("alias,port,terminal_number\nNorth,/dev/ttyUSB1,\n,/dev/ttyUSB0,77\n");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.radios.size(), 2u);
  EXPECT_EQ(r.radios[0].port, "/dev/ttyUSB1");
  EXPECT_FALSE(r.radios[0].terminalNumber);
  EXPECT_EQ(r.radios[0].alias, "North");
  EXPECT_EQ(r.radios[1].terminalNumber, 77u);
  EXPECT_FALSE(r.radios[1].alias);

  // A header without terminal_number is MissingColumn. A header with no rows, or an empty text, is
  // Empty. A quote that never closes is BadCsv.
  EXPECT_EQ(PlanFromCsv("port,alias\na,b\n").problems.front().kind, Kind::MissingColumn);
  EXPECT_EQ(PlanFromCsv("port,terminal_number,alias\n").problems.front().kind, Kind::Empty);
  EXPECT_EQ(PlanFromCsv("").problems.front().kind, Kind::Empty);
  EXPECT_EQ(PlanFromCsv("port,terminal_number,alias\n\"a,1,b\n").problems.front().kind, Kind::BadCsv);
}

TEST(FleetPlan, ApplyTouchesOnlyNumberAndAlias) {
  auto im = std::make_unique<SettingsImage>();
  im->setText(ident::kUnitName, ident::kTextWidth, "Unit");
  // The old alias is longer than the new one, so the test can see the tail of the field zeroed.
  // The unit name is a neighbouring field that must survive.
  im->setText(ident::kTerminalAlias, ident::kTextWidth, "A much longer alias than the new");
  im->setU32(ident::kTerminalNumber, 5);
  auto before = std::make_unique<SettingsImage>(*im);

  ApplyIdentity(*im, {"p", std::nullopt, std::nullopt});
  // A radio with neither a number nor an alias leaves every byte of the image as it was.
  EXPECT_EQ(0, std::memcmp(im->at(0), before->at(0), kImageSize));

  ApplyIdentity(*im, {"p", 1001u, "Car 01"});
  EXPECT_EQ(im->u32(ident::kTerminalNumber), 1001u);
  EXPECT_EQ(im->text(ident::kTerminalAlias, ident::kTextWidth), "Car 01");
  // The rest of the alias field is cleared, and nothing outside the two fields changed.
  EXPECT_EQ(im->u8(ident::kTerminalAlias + 6), 0);
  for (uint32_t off = 0; off < kImageSize; ++off) {
    const bool inFields = (off >= ident::kTerminalAlias && off < ident::kTerminalAlias + ident::kTextWidth) ||
                          (off >= ident::kTerminalNumber && off < ident::kTerminalNumber + 4);
    if (!inFields) {
      ASSERT_EQ(im->u8(off), before->u8(off)) << std::hex << off;
    }
  }
}

}  // namespace
}  // namespace relvan
