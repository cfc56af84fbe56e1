/*
 * Tests the CSV module. It checks how single fields and whole lines are quoted, that written lines
 * parse back to the same fields, and how line endings, a byte-order mark and blank records are
 * handled. It also checks that parse errors carry the line they start on, the UTF-8 check, and
 * header column lookup. Each case compares a parsed Table against plain rows, with record line
 * numbers checked on their own.
 */
#include "model/csv.h"

#include <gtest/gtest.h>

using namespace relvan;

namespace {

// Drops each record's line number so a parsed table can be compared with a plain vector of rows.
std::vector<std::vector<std::string>> Fields(const csv::Table& t) {
  std::vector<std::vector<std::string>> out;
  for (const csv::Record& r : t.records) out.push_back(r.fields);
  return out;
}

}  // namespace

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  // Each pair is the raw text and what Field must write. Quotes are added for a comma, a double
  // quote (which is also doubled inside), CR or LF, and leading or trailing whitespace; an inner
  // space, an empty field and non-ASCII text stay bare.
  const std::pair<const char*, const char*> cases[] = {
      {"Alice", "Alice"},
      {"组呼001", "组呼001"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"in side", "in side"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(csv::Field(text), written) << text;
  // Line joins fields with commas and ends with CRLF, so an empty last field leaves a bare comma
  // before the line break.
  EXPECT_EQ(csv::Line({"kind", "a,b", ""}), "kind,\"a,b\",\r\n");
}

TEST(Csv, WrittenLinesReadBackAsTheSameFields) {
  // Row 1 holds a comma, quotes and a CRLF inside one field, so the round trip checks that Parse
  // undoes everything Field adds.
  const std::vector<std::vector<std::string>> rows = {
      {"kind", "name", "number"},
      {"group", "a,\"b\"\r\nc", "1"},
      {"private", " spaced ", ""},
      {"private", "全呼", "16777215"},
  };
  std::string text;
  for (const auto& r : rows) text += csv::Line(r);
  const csv::Table t = csv::Parse(text);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(Fields(t), rows);
  // The quoted line break makes the record after it begin two lines further down.
  ASSERT_EQ(t.records.size(), 4u);
  EXPECT_EQ(t.records[1].line, 2u);
  EXPECT_EQ(t.records[2].line, 4u);
  EXPECT_EQ(t.records[3].line, 5u);
}

TEST(Csv, LineEndsByteOrderMarkAndBlankRecords) {
  const std::vector<std::vector<std::string>> want = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
  // CRLF, LF, lone CR, a last line without a break, and a leading UTF-8 byte-order mark must all
  // give the same three records.
  for (const char* text : {"a,b\r\nc,d\r\ne,f\r\n", "a,b\nc,d\ne,f", "a,b\rc,d\re,f\r", "\xEF\xBB\xBF" "a,b\nc,d\ne,f\n"}) {
    const csv::Table t = csv::Parse(text);
    ASSERT_TRUE(t.ok()) << text;
    EXPECT_EQ(Fields(t), want) << text;
  }
  // Blank lines and lines of commas are skipped but still counted.
  const csv::Table t = csv::Parse("a,b\n\n,,\n \t\nc,d\n");
  ASSERT_TRUE(t.ok());
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(t.records[1].line, 5u);
  EXPECT_EQ(t.records[1].fields, (std::vector<std::string>{"c", "d"}));
  EXPECT_TRUE(csv::Parse("").records.empty());
  // A trailing comma is an empty last field.
  EXPECT_EQ(csv::Parse("a,").records[0].fields, (std::vector<std::string>{"a", ""}));
}

TEST(Csv, ErrorsNameTheirLine) {
  struct Case {
    const char* text;
    csv::ParseErrorKind kind;
    size_t line;
  };
  const Case cases[] = {
      {"kind,name\ngroup,\"open\nstill open\n", csv::ParseErrorKind::UnclosedQuote, 2},
      {"kind,name\ngroup,\"closed\"x,1\n", csv::ParseErrorKind::TextAfterQuote, 2},
      {"kind,name\ngroup,ok\nprivate,\xC8\xAB\xBA\xF4\n", csv::ParseErrorKind::NotUtf8, 3},
  };
  for (const Case& c : cases) {
    const csv::Table t = csv::Parse(c.text);
    EXPECT_EQ(t.error.kind, c.kind) << c.text;
    EXPECT_EQ(t.error.line, c.line) << c.text;
  }
}

TEST(Csv, Utf8Check) {
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},
      {"全呼", true},
      {"\xF0\x9F\x93\xBB", true},    // U+1F4FB
      {"\xC0\xAF", false},           // overlong "/"
      {"\xE0\x80\xAF", false},       // overlong "/"
      {"\xED\xA0\x80", false},       // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},   // past U+10FFFF
      {"\xE5\x85", false},           // cut short
      {"\x80", false},               // a continuation byte alone
      {"\xC8\xAB\xBA\xF4", false},   // GBK
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(csv::IsUtf8(text), ok) << text;
}

TEST(Csv, ColumnsAreFoundByNameInAnyOrderAndCase) {
  // Column trims the header names, ignores their case and returns the field index, or nullopt when
  // no name matches.
  const csv::Record header{1, {" Number", "KIND ", "extra", "name"}};
  EXPECT_EQ(csv::Column(header, "kind"), 1u);
  EXPECT_EQ(csv::Column(header, "name"), 3u);
  EXPECT_EQ(csv::Column(header, "number"), 0u);
  EXPECT_EQ(csv::Column(header, "missing"), std::nullopt);
}
