// The digital channel table as CSV: what a spreadsheet round trip must keep, and the
// rows an import must refuse without changing anything.
#include <gtest/gtest.h>

#include <cstring>

#include "model/channel_csv.h"
#include "model/csv.h"
#include "model/digital_channels.h"
#include "tests/check/fixture.h"

namespace relvan {
namespace {

// Compares every one of the kImageSize bytes from offset 0, reserved bytes included, so any change
// anywhere in the image counts as a difference; the import tests use it to show that nothing was
// touched.
bool SameBytes(const SettingsImage& a, const SettingsImage& b) { return std::memcmp(a.at(0), b.at(0), kImageSize) == 0; }

// Exports the three fixture channels, imports that text into a byte copy of the same image, and
// requires the result to be identical to the original.
TEST(ChannelCsv, ExportThenImportChangesNoByte) {
  auto im = test::ChannelPlan();
  const std::string text = channel_csv::ExportCsv(*im);
  // Only the text up to the first CRLF is compared, since the export ends its lines with CRLF; the
  // header ends in the contact and two reserved columns.
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "name,rx_mhz,tx_mhz,color_code,time_slot,contact_type,contact_name,rx_only,access_mode,rx_group_list,"
            "auto_scan,scan_list,encryption,encryption_key,contact,reserved_31,reserved_37");
  // Channel 1's name holds quotes, so it is written quoted with each inner quote doubled, and its
  // contact "Field, north" holds a comma and is quoted too; rx 0x40012500 + 0x1000 is written out
  // as 400.13500, with five decimals.
  EXPECT_NE(text.find("\"Ch \"\"two\"\"\",400.13500,410.13500,4,2,0,\"Field, north\",0,2,"), std::string::npos) << text;
  auto copy = std::make_unique<SettingsImage>(*im);
  const channel_csv::ImportResult r = channel_csv::ImportCsv(*copy, text);
  // When the import fails, the first issue is rendered in language "1" so the failure shows why.
  ASSERT_TRUE(r.ok()) << channel_csv::IssueText(r.issues.front(), "1");
  // One imported channel per fixture record: three.
  EXPECT_EQ(r.channels, 3u);
  EXPECT_TRUE(SameBytes(*im, *copy));
}

// A full table of 512 channels, too.
TEST(ChannelCsv, FullTableRoundTrip) {
  // Records 3 to 511 are added after the fixture's three, so the table holds 512 channels, each
  // with a distinct name K3 to K511.
  auto im = test::ChannelPlan();
  for (uint32_t i = 3; i < 512; ++i) ASSERT_TRUE(digital::AddRecord(*im, i, "K" + std::to_string(i)));
  const std::string text = channel_csv::ExportCsv(*im);
  auto copy = std::make_unique<SettingsImage>(*im);
  ASSERT_TRUE(channel_csv::ImportCsv(*copy, text).ok());
  EXPECT_TRUE(SameBytes(*im, *copy));
  // One row more is refused.
  const std::string more = text + "K512,400,400,0,0,0,,0,0,0,0,0,0,0,0,00,0000000000\r\n";
  // The copy already equals im here, so the byte check below shows that the refused import left it
  // untouched.
  const channel_csv::ImportResult r = channel_csv::ImportCsv(*copy, more);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.issues.front().kind, channel_csv::Issue::Kind::TooManyRows);
  EXPECT_TRUE(SameBytes(*im, *copy));
}

// What spreadsheets do to a CSV file: a byte order mark, every field quoted, trailing
// zeros of a number dropped, LF line ends. None of it changes the channels.
TEST(ChannelCsv, SpreadsheetRewritingKeepsTheChannels) {
  // The export is parsed back into fields and then written out again the way a spreadsheet would
  // save it.
  auto im = test::ChannelPlan();
  const csv::Table t = csv::Parse(channel_csv::ExportCsv(*im));
  // The file starts with the UTF-8 byte order mark.
  std::string rewritten = "\xEF\xBB\xBF";
  for (const csv::Record& rec : t.records) {
    for (size_t i = 0; i < rec.fields.size(); ++i) {
      std::string f = rec.fields[i];
      // Only fields made of digits and dots lose trailing zeros, so names keep their zeros, and
      // reserved hex fields such as 0000000000, which hold no dot, stay whole.
      if (f.find('.') != std::string::npos && f.find_first_not_of("0123456789.") == std::string::npos)
        while (f.back() == '0') f.pop_back();  // 400.12500 -> 400.125
      // Every field gets quoted, even plain numbers, with each inner quote doubled as CSV
      // requires.
      std::string quoted = "\"";
      for (char c : f) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      // Fields are joined by commas; the first field of a record has none before it.
      rewritten += (i ? "," : "") + quoted + "\"";
    }
    // LF alone, where the export used CRLF.
    rewritten += "\n";
  }
  auto copy = std::make_unique<SettingsImage>(*im);
  // The import must accept the byte order mark, the quoting, the shortened decimals and the LF
  // line ends, and still produce the same bytes.
  const channel_csv::ImportResult r = channel_csv::ImportCsv(*copy, rewritten);
  ASSERT_TRUE(r.ok()) << channel_csv::IssueText(r.issues.front(), "1");
  EXPECT_TRUE(SameBytes(*im, *copy));
}

TEST(ChannelCsv, ABadRowChangesNothingAndIsNamed) {
  using K = channel_csv::Issue::Kind;
  // Unlike the export, this header has no contact column, and the imports below still succeed, so
  // that column is not required.
  const std::string header =
      "name,rx_mhz,tx_mhz,color_code,time_slot,contact_type,contact_name,rx_only,access_mode,rx_group_list,"
      "auto_scan,scan_list,encryption,encryption_key,reserved_31,reserved_37\n";
  // Dispatch is group contact 1 of the fixture, matching contact_type 0.
  const std::string good = "Good,400.5,400.5,1,0,0,Dispatch,0,2,0,0,0,0,0,00,0000000000\n";
  struct Case {
    const char* row;
    K kind;
    const char* subject;
  };
  // 399.99999 and 470.00001 lie just outside the 400-470 band; six decimals and the letter O in
  // 4OO are bad frequencies; the name Good repeats the good row; the long name is 33 bytes; colour
  // code 16, time slot 3 and an eight-digit reserved_37 are bad values; Dispatch under
  // contact_type 1 is looked up among private contacts, where it does not exist.
  const Case cases[] = {
      {"Low,399.99999,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::OutOfBand, "rx_mhz"},
      {"High,400.5,470.00001,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::OutOfBand, "tx_mhz"},
      {"Digits,400.123456,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::BadFrequency, "rx_mhz"},
      {"Text,4OO,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::BadFrequency, "rx_mhz"},
      {"Good,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::DuplicateName, "Good"},
      {",400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::EmptyName, ""},
      {"A name of thirty-three bytes long,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000", K::NameTooLong,
       "A name of thirty-three bytes long"},
      {"CC,400.5,400.5,16,0,0,,0,2,0,0,0,0,0,00,0000000000", K::BadValue, "color_code"},
      {"Slot,400.5,400.5,1,3,0,,0,2,0,0,0,0,0,00,0000000000", K::BadValue, "time_slot"},
      {"Hex,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,00000000", K::BadValue, "reserved_37"},
      {"Who,400.5,400.5,1,0,0,Nobody,0,2,0,0,0,0,0,00,0000000000", K::UnknownContact, "Nobody"},
      {"Priv,400.5,400.5,1,0,1,Dispatch,0,2,0,0,0,0,0,00,0000000000", K::UnknownContact, "Dispatch"},
  };
  // Each case starts from a fresh plan and keeps a byte copy to show that the refused import
  // changed nothing.
  for (const Case& c : cases) {
    auto im = test::ChannelPlan();
    auto before = std::make_unique<SettingsImage>(*im);
    const channel_csv::ImportResult r = channel_csv::ImportCsv(*im, header + good + c.row + "\n");
    ASSERT_EQ(r.issues.size(), 1u) << c.row;
    EXPECT_EQ(r.issues[0].kind, c.kind) << c.row;
    EXPECT_EQ(r.issues[0].line, 3u) << c.row;
    EXPECT_EQ(r.issues[0].subject, c.subject) << c.row;
    EXPECT_TRUE(SameBytes(*im, *before)) << c.row;
  }
  auto im = test::ChannelPlan();
  const channel_csv::ImportResult r = channel_csv::ImportCsv(*im, "name,rx_mhz\nA,400\n");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.issues[0].kind, K::MissingColumn);
  EXPECT_EQ(channel_csv::IssueText(r.issues[0], "1"), "line 1: missing column tx_mhz");
}

// Members follow their channels by name to the new rows; members of channels that are
// no longer in the file leave their lists; analog members stay as they are.
TEST(ChannelCsv, MembersFollowTheirChannelsByName) {
  // The fixture's zone members are digital 2 (Three), analog 7 and digital 0 (中继1); its scan list
  // holds digital 1 and 2.
  auto im = test::ChannelPlan();
  const std::string header =
      "name,rx_mhz,tx_mhz,color_code,time_slot,contact_type,contact_name,rx_only,access_mode,rx_group_list,"
      "auto_scan,scan_list,encryption,encryption_key,reserved_31,reserved_37\n";
  // The new order puts Three first, adds New in second place and moves 中继1 to third, while Ch
  // "two" disappears from the file.
  const std::string rows =
      "Three,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000\n"
      "New,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000\n"
      "中继1,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000\n";
  ASSERT_TRUE(channel_csv::ImportCsv(*im, header + rows).ok());
  // Three rows give three leading digital records.
  EXPECT_EQ(CountLeadingDigital(*im), 3u);
  // Zone A held Three (2), analog 7 and 中继1 (0): now Three is 0 and 中继1 is 2.
  EXPECT_EQ(zones::ReadMembers(*im, zones::MemberTarget::Zone(0)),
            (std::vector<zones::Member>{{1, 0}, {0, 7}, {1, 2}}));
  // The scan list held "Ch "two"" (gone) and Three.
  EXPECT_EQ(zones::ReadMembers(*im, zones::MemberTarget::ScanList(0)), (std::vector<zones::Member>{{1, 0}}));

  // A shorter plan resets the records behind it.
  ASSERT_TRUE(channel_csv::ImportCsv(*im, header + "Only,400.5,400.5,1,0,0,,0,2,0,0,0,0,0,00,0000000000\n").ok());
  // Importing one row leaves a single record; the records behind it are reset.
  EXPECT_EQ(CountLeadingDigital(*im), 1u);
  // Record 1 now reads kResetWord in its receive frequency.
  EXPECT_EQ(DigitalChannelRecord(*im, 1).rx(), digital::kResetWord);
  EXPECT_EQ(zones::ReadMembers(*im, zones::MemberTarget::ScanList(0)), std::vector<zones::Member>{});
  // The scan list lost its last member, so the count word is recomputed to zero.
  EXPECT_EQ(im->u32(img::kScanListCount), 0u);
}

}  // namespace
}  // namespace relvan
